# SPDX-License-Identifier: GPL-3.0-or-later
# The only entry points a user needs: `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# $(call for_new_folder,FOLDER,OPTIONS): OPTIONS for a build folder cmake has not made yet.
# A folder made before keeps its generator and its compiler: cmake refuses to change them.
for_new_folder = $(if $(wildcard $(1)/CMakeCache.txt),,$(2))
# A new build folder is made for Ninja when it is installed: it checks a built tree and
# starts its steps in a fraction of Make's processor time.
generator = $(call for_new_folder,$(1),$(if $(shell command -v ninja),-G Ninja))

.PHONY: all deps test-deps fuzz-deps configure build run test package sanitized-tests bench fuzz clean

all: build

deps:
	bash scripts/install-deps

test-deps:
	bash scripts/install-deps --test

fuzz-deps:
	bash scripts/install-deps --fuzz

# Built as Debian builds its packages: with the hardening flags of dpkg-buildflags.
configure:
	cmake -S . -B $(BUILD_DIR) $(call generator,$(BUILD_DIR)) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVYK_DEB_BUILDFLAGS=ON $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: deps
	$(MAKE) build
	$(BUILD_DIR)/src/app/vykmusicplayer

# The window tests drive the real program with timers and loopback servers; on a busy machine
# one may miss its time, so a failed test is run once more before the run counts as failed.
# Each test runs in a child of its program's fork server (tests/support/forkserver.h); the
# launcher's --reap ends those servers with the run and counts them in its processor time.
test: test-deps
	$(MAKE) build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen tests/support/vyk-test-launch --reap \
	  ctest --output-on-failure --repeat until-pass:2 -j $(JOBS)
	$(MAKE) sanitized-tests

# The Debian package: $(BUILD_DIR)/vykmusicplayer_<version>_<arch>.deb, for
# `apt-get install ./$(BUILD_DIR)/vykmusicplayer_*.deb`.
package: deps
	$(MAKE) build
	cmake --build $(BUILD_DIR) --target package

# The tag readers take files from anywhere: their tests also run under ASan and UBSan, all of
# them, so as one program of the folder's. The thread run makes each test file a program of
# its own (a sanitizer build's default), so it builds only the one test file it runs. Each
# run builds only the libraries its tests link.
# The ASan tree is compiled by clang where it is installed (`make test` installs it): the tag
# tests and the libraries they link build in 40 % less processor time than with gcc and run
# in a seventh less. The thread tree keeps gcc: built by clang 14, its program crashes before
# its first test.
clang_for = $(call for_new_folder,$(1),$(if $(shell command -v clang++),-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++))
sanitized-tests:
	cmake -S . -B $(BUILD_DIR)-asan $(call generator,$(BUILD_DIR)-asan) $(call clang_for,$(BUILD_DIR)-asan) \
	  -DCMAKE_BUILD_TYPE=Debug -DVYK_SANITIZE=address,undefined -DVYK_TEST_PROGRAM_PER_FILE=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR)-asan -j $(JOBS) --target tests_tags
	cd $(BUILD_DIR)-asan && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) -L '^tags$$'
	# The engine is called from the meter thread while the main thread plays and frees.
	# At -O1 (and with the line tables of every optimised build) it compiles in two thirds
	# of the time; its reports still name files and lines.
	cmake -S . -B $(BUILD_DIR)-tsan $(call generator,$(BUILD_DIR)-tsan) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVYK_SANITIZE=thread \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO='-O1 -DNDEBUG' $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR)-tsan -j $(JOBS) --target audio_threads_test
	cd $(BUILD_DIR)-tsan && ctest --output-on-failure -R '^Threads\.'

bench: test-deps
	$(MAKE) build
	cmake --build $(BUILD_DIR) -j $(JOBS) --target benchmarks
	bash bench/run-all $(BUILD_DIR)

# Round trips of the tag readers and savers under libFuzzer, which needs clang: a build of
# its own, kept out of `make test`. Each target runs FUZZ_SECONDS, or FUZZ_RUNS executions
# when that is set; each prints its executions per second.
FUZZ_SECONDS ?= 30
FUZZ_RUNS ?=
FUZZ_TARGETS = ape_fuzz coverextract_fuzz flac_fuzz id3v2_fuzz mp4_fuzz opus_fuzz vorbis_fuzz

fuzz: fuzz-deps
	cmake -S . -B $(BUILD_DIR)-fuzz $(call generator,$(BUILD_DIR)-fuzz) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR)-fuzz -j $(JOBS) --target $(FUZZ_TARGETS)
	bash tests/fuzz/run-all $(BUILD_DIR)-fuzz $(FUZZ_SECONDS) $(FUZZ_RUNS)

clean:
	rm -rf $(BUILD_DIR) $(BUILD_DIR)-asan $(BUILD_DIR)-tsan $(BUILD_DIR)-fuzz
