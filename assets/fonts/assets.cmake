# Fonts come from Debian and npm packages, copied into the bundle at build time with their
# licences. The program knows them by its own family names (see src/utils/app_fonts.cpp).
set(noravel_noto_dir /usr/share/fonts/truetype/noto)
set(noravel_vazirmatn_dir "${NORAVEL_THIRD_PARTY}/npm/node_modules/vazirmatn")
set(noravel_font_files
  "NotoNaskhArabic-Regular.ttf=${noravel_noto_dir}/NotoNaskhArabic-Regular.ttf"
  "NotoNaskhArabic-Bold.ttf=${noravel_noto_dir}/NotoNaskhArabic-Bold.ttf"
  "NotoSansArabic-Regular.ttf=${noravel_noto_dir}/NotoSansArabic-Regular.ttf"
  "NotoSansArabic-Bold.ttf=${noravel_noto_dir}/NotoSansArabic-Bold.ttf"
  "Vazirmatn-Regular.ttf=${noravel_vazirmatn_dir}/fonts/ttf/Vazirmatn-Regular.ttf"
  "Vazirmatn-Bold.ttf=${noravel_vazirmatn_dir}/fonts/ttf/Vazirmatn-Bold.ttf"
  "Titr.ttf=/usr/share/fonts/truetype/farsiweb/titr.ttf"
  "LICENSE-Noto.txt=/usr/share/doc/fonts-noto-core/copyright"
  "LICENSE-Vazirmatn.txt=${noravel_vazirmatn_dir}/OFL.txt"
  "LICENSE-Titr.txt=/usr/share/doc/fonts-farsiweb/copyright")
set(noravel_fonts_dir "${CMAKE_CURRENT_BINARY_DIR}/fonts")
file(MAKE_DIRECTORY "${noravel_fonts_dir}")
foreach(entry IN LISTS noravel_font_files)
  string(REPLACE "=" ";" pair "${entry}")
  list(GET pair 0 name)
  list(GET pair 1 from)
  if(NOT EXISTS "${from}")
    message(FATAL_ERROR "Font file ${from} is missing; run scripts/setup")
  endif()
  add_custom_command(OUTPUT "${noravel_fonts_dir}/${name}"
    COMMAND "${CMAKE_COMMAND}" -E copy "${from}" "${noravel_fonts_dir}/${name}"
    DEPENDS "${from}" VERBATIM)
  list(APPEND noravel_asset_entries "assets/fonts/${name}=${noravel_fonts_dir}/${name}")
endforeach()

# Where a font lacks a character of the Quran texts, the toolkit draws it from another font:
# a mark then stands beside its letter and a letter does not join its word. So "Vazir" is
# Vazirmatn with the Quranic marks added from Noto Sans Arabic, and "QuranTaha" is Amiri
# Quran with the keheh of the search text added from Amiri, both made here from the package
# files (derive_quran_font.py) under family names of our own, so that an installed copy of
# the upstream font is never taken for them. fontTools comes from Debian
# (python3-fonttools), so Debian's interpreter is looked for first.
find_program(NORAVEL_PYTHON3 python3 HINTS /usr/bin)
execute_process(COMMAND "${NORAVEL_PYTHON3}" -c "import fontTools"
  RESULT_VARIABLE noravel_fonttools_missing OUTPUT_QUIET ERROR_QUIET)
if(noravel_fonttools_missing)
  message(FATAL_ERROR "${NORAVEL_PYTHON3} cannot import fontTools; run scripts/setup")
endif()
set(noravel_derive "${CMAKE_CURRENT_LIST_DIR}/derive_quran_font.py")

# noravel_derive_font(<file stem> <mode> <base> <donor> <family> [licence texts...]): the
# licence texts, when given, are gathered into LICENSE-<file stem without style>.txt.
function(noravel_derive_font stem mode base donor family)
  foreach(input IN ITEMS "${base}" "${donor}" ${ARGN})
    if(NOT EXISTS "${input}")
      message(FATAL_ERROR "Font file ${input} is missing; run scripts/setup")
    endif()
  endforeach()
  set(out "${noravel_fonts_dir}/${stem}.ttf")
  set(outputs "${out}")
  set(licence_args "")
  if(ARGN)
    string(REGEX REPLACE "-[A-Za-z]+$" "" licence_stem "${stem}")
    set(licence "${noravel_fonts_dir}/LICENSE-${licence_stem}.txt")
    set(licence_args "${licence}" ${ARGN})
    list(APPEND outputs "${licence}")
    list(APPEND noravel_asset_entries "assets/fonts/LICENSE-${licence_stem}.txt=${licence}")
  endif()
  add_custom_command(OUTPUT ${outputs}
    COMMAND "${NORAVEL_PYTHON3}" "${noravel_derive}" ${mode} "${base}" "${donor}" "${out}" "${family}"
      ${licence_args}
    DEPENDS "${noravel_derive}" "${base}" "${donor}" ${ARGN}
    COMMENT "Deriving ${stem}.ttf"
    VERBATIM)
  list(APPEND noravel_asset_entries "assets/fonts/${stem}.ttf=${out}")
  set(noravel_asset_entries "${noravel_asset_entries}" PARENT_SCOPE)
endfunction()

set(noravel_amiri_dir /usr/share/fonts/opentype/fonts-hosny-amiri)
noravel_derive_font(NoravelVazirQuran-Regular marks
  "${noravel_vazirmatn_dir}/fonts/ttf/Vazirmatn-Regular.ttf" "${noravel_noto_dir}/NotoSansArabic-Regular.ttf"
  "Noravel Vazir Quran" "${noravel_vazirmatn_dir}/OFL.txt" /usr/share/doc/fonts-noto-core/copyright)
noravel_derive_font(NoravelVazirQuran-Bold marks
  "${noravel_vazirmatn_dir}/fonts/ttf/Vazirmatn-Bold.ttf" "${noravel_noto_dir}/NotoSansArabic-Bold.ttf"
  "Noravel Vazir Quran")
noravel_derive_font(NoravelAmiriQuran-Regular keheh
  "${noravel_amiri_dir}/AmiriQuran.ttf" "${noravel_amiri_dir}/Amiri-Regular.ttf"
  "Noravel Amiri Quran" /usr/share/doc/fonts-hosny-amiri/copyright)
