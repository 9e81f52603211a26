# The pictures are our own drawings (images/src/*.svg), rendered at build time to the names
# the program asks for. splash_back is a photo-like backdrop, so it ships as a JPEG.
find_program(NORAVEL_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(NORAVEL_IM_CONVERT NAMES convert-im6.q16 convert REQUIRED)

file(GLOB noravel_image_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/src/*.svg")
set(noravel_images_dir "${CMAKE_CURRENT_BINARY_DIR}/images")
file(MAKE_DIRECTORY "${noravel_images_dir}")
foreach(svg IN LISTS noravel_image_sources)
  get_filename_component(name "${svg}" NAME_WE)
  if(name STREQUAL "splash_back")
    set(out "${noravel_images_dir}/${name}.jpg")
    add_custom_command(OUTPUT "${out}"
      COMMAND "${NORAVEL_RSVG_CONVERT}" -o "${noravel_images_dir}/${name}.tmp.png" "${svg}"
      COMMAND "${NORAVEL_IM_CONVERT}" "${noravel_images_dir}/${name}.tmp.png" -quality 88 "${out}"
      COMMAND "${CMAKE_COMMAND}" -E remove "${noravel_images_dir}/${name}.tmp.png"
      DEPENDS "${svg}" VERBATIM)
    list(APPEND noravel_asset_entries "assets/images/${name}.jpg=${out}")
  else()
    set(out "${noravel_images_dir}/${name}.png")
    add_custom_command(OUTPUT "${out}"
      COMMAND "${NORAVEL_RSVG_CONVERT}" -o "${out}" "${svg}"
      DEPENDS "${svg}" VERBATIM)
    list(APPEND noravel_asset_entries "assets/images/${name}.png=${out}")
  endif()
endforeach()
