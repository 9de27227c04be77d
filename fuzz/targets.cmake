# The fuzz targets and the libraries they feed, shared by the libFuzzer build
# (fuzz/CMakeLists.txt) and the corpus replay of the normal test run (tests/CMakeLists.txt).
# Plain C++ only: the page layers' core libraries, never their Qt parts.
set(kr_fuzz_targets
  fuzz_text_packing fuzz_reply_decoders fuzz_image_loaders
  fuzz_block_protocol fuzz_settings_file fuzz_journal)

set(kr_fuzz_libs kr_app_core kr_reports_core kr_editors_core kr_service kr_test_pty)
