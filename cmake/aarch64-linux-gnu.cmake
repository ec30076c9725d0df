# Cross build for 64-bit ARM Linux with Debian's cross compiler and the arm64
# libraries of a multiarch system (scripts/deps.sh --arm64 installs both).
# Programs built here run under qemu's user-mode emulator, which CTest and
# the test discovery put before them (and kaf_program_path's launchers, for
# the programs that tests start themselves).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# pkg-config's cross personality reads the arm64 .pc files only.
find_program(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config REQUIRED)

# The multiarch loader and libraries live at their usual places on the host,
# so the emulator needs no separate root.
find_program(KAF_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KAF_QEMU_AARCH64})
