# The only entry points a user needs: `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps test-deps configure build run test sanitized-tests bench clean

all: build

deps:
	bash scripts/install-deps

test-deps:
	bash scripts/install-deps --test

configure:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: deps
	$(MAKE) build
	$(BUILD_DIR)/src/app/vykmusicplayer

test: test-deps
	$(MAKE) build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)
	$(MAKE) sanitized-tests

# The tag readers take files from anywhere: their tests also run under ASan and UBSan.
sanitized-tests:
	cmake -S . -B $(BUILD_DIR)-asan -DCMAKE_BUILD_TYPE=Debug -DVYK_SANITIZE=address,undefined $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR)-asan -j $(JOBS) --target tests_tags
	cd $(BUILD_DIR)-asan && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) -L '^tags$$'
	# The engine is called from the meter thread while the main thread plays and frees.
	cmake -S . -B $(BUILD_DIR)-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVYK_SANITIZE=thread $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR)-tsan -j $(JOBS) --target audio_threads_test
	cd $(BUILD_DIR)-tsan && ctest --output-on-failure -R '^Threads\.'

bench: test-deps
	$(MAKE) build
	bash bench/run-all $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR) $(BUILD_DIR)-asan $(BUILD_DIR)-tsan
