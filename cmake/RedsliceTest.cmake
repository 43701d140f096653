# redslice_add_test(<name> SOURCES <files...> LIBS <targets...> [ENV <VAR=value...>])
# One GoogleTest program; every test case runs in its own process (singletons are per process).
set(REDSLICE_TEST_ENV
  "SDL_AUDIODRIVER=dummy"
  "SDL_VIDEODRIVER=dummy"
  "REDSLICE_SEED=20261222"
  "REDSLICE_RESOURCES=${REDSLICE_RESOURCE_DIR}"
  "REDSLICE_GENERATED=${REDSLICE_GENERATED_DIR}"
  "REDSLICE_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
  "REDSLICE_BINARY_DIR=${CMAKE_BINARY_DIR}"
  "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1"
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")

function(redslice_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # The environment goes through `env` as the test's launcher: a list-valued ENVIRONMENT
  # property does not survive gtest_discover_tests, a launcher's arguments do.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "/usr/bin/env;${REDSLICE_TEST_ENV};${T_ENV}")
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
endfunction()

# Runs the cases of test program <name> a second time, each against PostgreSQL (prefix
# "postgres."): one cluster for all such programs of this build, started by a ctest fixture
# before them and stopped after them (tests/support), and a fresh database per test case.
set(REDSLICE_POSTGRES_STATE "${CMAKE_BINARY_DIR}/test-postgres-cluster.state")
function(redslice_add_postgres_variant name)
  gtest_discover_tests(${name}
    TEST_PREFIX "postgres."
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 FIXTURES_REQUIRED postgres_cluster
      ENVIRONMENT "REDSLICE_TEST_POSTGRES=${REDSLICE_POSTGRES_STATE}")
endfunction()
