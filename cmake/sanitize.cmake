# JOV_SANITIZE: the whole project built with AddressSanitizer (LeakSanitizer included) and
# UndefinedBehaviorSanitizer, for the second build that `make test` runs in its own folder.
# Undefined behaviour is not recovered from, so it fails the test that reaches it. The checks
# that cannot share a process with ASan (valgrind, ThreadSanitizer) are left out of that build.
option(JOV_SANITIZE "Build with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer" OFF)

# Environment every test runs with; empty in the plain build.
set(JOV_TEST_ENVIRONMENT "")

if(JOV_SANITIZE)
  set(jov_sanitize_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${jov_sanitize_flags})
  add_link_options(${jov_sanitize_flags})

  set(jov_lsan_suppressions ${PROJECT_SOURCE_DIR}/tools/sanitizers/lsan.supp)
  set(jov_ubsan_suppressions ${PROJECT_SOURCE_DIR}/tools/sanitizers/ubsan.supp)
  # Child processes the tests start (engine, bridge, host) inherit these as well.
  set(JOV_TEST_ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1"
    "LSAN_OPTIONS=suppressions=${jov_lsan_suppressions}:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=${jov_ubsan_suppressions}")
endif()

