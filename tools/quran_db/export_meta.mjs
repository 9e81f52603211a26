// Dumps the Hafs facts the database needs from the npm package quran-meta into one JSON file:
//   node export_meta.mjs <quran-meta package dir> <out.json>
// Output: { "surahs": [{id, name, meccan, ayahCount}], "ayahs": [[surah, ayah, juz, hizb, page], ...] }
// with one ayah entry per global ayah number 1..6236, in order.
import { mkdirSync, renameSync, writeFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { pathToFileURL } from "node:url";

function fail(message) {
  console.error(`export_meta: ${message}`);
  process.exit(1);
}

const [pkgDir, outPath] = process.argv.slice(2);
if (!pkgDir || !outPath) fail("usage: export_meta.mjs <quran-meta package dir> <out.json>");

let hafs;
try {
  hafs = await import(pathToFileURL(resolve(join(pkgDir, "dist", "hafs.js"))).href);
} catch (e) {
  fail(`cannot load quran-meta from ${pkgDir}: ${e.message}`);
}

const { meta, getAyahMeta, getSurahInfo } = hafs;
if (meta.numAyahs !== 6236 || meta.numSurahs !== 114 || meta.numPages !== 604 || meta.numHizbs !== 60)
  fail(`unexpected Hafs totals: ${JSON.stringify(meta)}`);

const surahs = [];
for (let id = 1; id <= meta.numSurahs; ++id) {
  const [startAyahId, ayahCount, , , name, isMeccan] = getSurahInfo(id);
  if (!name || !(ayahCount > 0) || !(startAyahId > 0)) fail(`incomplete facts for surah ${id}`);
  surahs.push({ id, name, meccan: Boolean(isMeccan), ayahCount, startAyahId });
}

const ayahs = [];
for (let id = 1; id <= meta.numAyahs; ++id) {
  const m = getAyahMeta(id);
  // The package numbers quarters (rub al-hizb, 1..240) and derives the hizb (1..60) from them;
  // check the two agree rather than trust either field blindly.
  const hizb = Math.floor((m.rubAlHizbId - 1) / 4) + 1;
  if (hizb !== m.hizbId) fail(`hizb mismatch at ayah ${id}: ${m.hizbId} vs quarter ${m.rubAlHizbId}`);
  if (!(hizb >= 1 && hizb <= 60)) fail(`hizb out of range at ayah ${id}: ${hizb}`);
  if (!(m.juz >= 1 && m.juz <= 30)) fail(`juz out of range at ayah ${id}: ${m.juz}`);
  if (!(m.page >= 1 && m.page <= 604)) fail(`page out of range at ayah ${id}: ${m.page}`);
  const s = surahs[m.surah - 1];
  if (!s || id - s.startAyahId + 1 !== m.ayah) fail(`surah/ayah mismatch at ayah ${id}`);
  ayahs.push([m.surah, m.ayah, m.juz, hizb, m.page]);
}

for (const s of surahs) delete s.startAyahId;

// Write beside the target and rename, so an interrupted run leaves no half file for the next step.
mkdirSync(dirname(resolve(outPath)), { recursive: true });
const tmp = `${outPath}.tmp`;
writeFileSync(tmp, JSON.stringify({ surahs, ayahs }));
renameSync(tmp, outPath);
