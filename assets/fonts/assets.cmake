# Fonts come from Debian and npm packages, copied into the bundle at build time with their
# licences. The program knows them by its own family names (see src/utils/app_fonts.cpp).
set(noravel_noto_dir /usr/share/fonts/truetype/noto)
set(noravel_font_files
  "NotoNaskhArabic-Regular.ttf=${noravel_noto_dir}/NotoNaskhArabic-Regular.ttf"
  "NotoNaskhArabic-Bold.ttf=${noravel_noto_dir}/NotoNaskhArabic-Bold.ttf"
  "NotoSansArabic-Regular.ttf=${noravel_noto_dir}/NotoSansArabic-Regular.ttf"
  "NotoSansArabic-Bold.ttf=${noravel_noto_dir}/NotoSansArabic-Bold.ttf"
  "AmiriQuran.ttf=/usr/share/fonts/opentype/fonts-hosny-amiri/AmiriQuran.ttf"
  "Vazirmatn-Regular.ttf=${NORAVEL_THIRD_PARTY}/npm/node_modules/vazirmatn/fonts/ttf/Vazirmatn-Regular.ttf"
  "Vazirmatn-Bold.ttf=${NORAVEL_THIRD_PARTY}/npm/node_modules/vazirmatn/fonts/ttf/Vazirmatn-Bold.ttf"
  "Titr.ttf=/usr/share/fonts/truetype/farsiweb/titr.ttf"
  "LICENSE-Noto.txt=/usr/share/doc/fonts-noto-core/copyright"
  "LICENSE-Amiri.txt=/usr/share/doc/fonts-hosny-amiri/copyright"
  "LICENSE-Vazirmatn.txt=${NORAVEL_THIRD_PARTY}/npm/node_modules/vazirmatn/OFL.txt"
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
