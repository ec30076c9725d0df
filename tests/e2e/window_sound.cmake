# A frame sound in a real (virtual) X window, heard through SDL's disk audio
# driver and checked against the headless machine's mix of the same keys.
add_test(NAME e2e_window_sound COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/window_sound.sh $<TARGET_FILE:kafedit> ${KAF_TEST_DEMO_DIR})
set_tests_properties(e2e_window_sound PROPERTIES LABELS "window;e2e" SKIP_RETURN_CODE 77 TIMEOUT 120 FIXTURES_REQUIRED demo)
