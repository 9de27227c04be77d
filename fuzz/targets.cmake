# The fuzz targets and the plain C++ sources they feed, shared by the libFuzzer build
# (fuzz/CMakeLists.txt) and the corpus replay of the normal test run (tests/CMakeLists.txt).
set(kr_fuzz_targets
  fuzz_text_packing fuzz_reply_decoders fuzz_image_loaders
  fuzz_block_protocol fuzz_settings_file fuzz_journal)

set(kr_src ${CMAKE_SOURCE_DIR}/src)
file(GLOB kr_fuzz_model_srcs CONFIGURE_DEPENDS ${kr_src}/model/*.cpp)
file(GLOB kr_fuzz_link_srcs CONFIGURE_DEPENDS ${kr_src}/link/*.cpp)
set(kr_fuzz_core_srcs
  ${kr_fuzz_model_srcs}
  ${kr_fuzz_link_srcs}
  ${kr_src}/transfer/range_file_load.cpp
  ${kr_src}/transfer/setup_decode.cpp
  ${kr_src}/editors/code_table.cpp
  ${kr_src}/editors/currency_commands.cpp
  ${kr_src}/editors/display_fields.cpp
  ${kr_src}/editors/payments_fields.cpp
  ${kr_src}/editors/rounding_commands.cpp
  ${kr_src}/editors/record_fit.cpp
  ${kr_src}/editors/text_records.cpp
  ${kr_src}/editors/vat_commands.cpp
  ${kr_src}/service/ini_profile.cpp
  ${kr_src}/service/install_paths.cpp
  ${kr_src}/service/port_settings.cpp
  ${kr_src}/service/settings_file.cpp
  ${kr_src}/app/settings_lists.cpp
  ${CMAKE_SOURCE_DIR}/tests/support/pty_peer.cpp)
