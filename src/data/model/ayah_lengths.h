#pragma once

// An ayah's place and how long its texts are, without the texts: what a guess at the size of
// its audio needs. Reading the whole Quran this way holds a few hundred KB, not megabytes.
struct AyahLengths {
    int surah = 0;
    int verse = 0;
    int juz = 0;
    int arabicLength = 0;  // characters of the Arabic text, marks included
    int persianLength = 0; // characters of the translation
};
