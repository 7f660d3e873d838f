# The two commands a new machine needs: `make run` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo

FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60

TSAN_BUILD ?= build-tsan

# `make install PREFIX=$HOME/.local` installs for one user, without root.
PREFIX        ?= /usr/local
PACKAGE_BUILD ?= build-package

.PHONY: all deps configure build program run test install uninstall package bench fuzz tsan reset-data clean distclean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The program alone, with the sample beside it: what `make run` and
# `make reset-data` need, without the tests.
program: configure
	@cmake --build $(BUILD) --target program -j $(JOBS)

run: program
	$(BUILD)/bin/tralmona

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# Removes what `make install` put into PREFIX (the same PREFIX), from the
# list the install keeps in PREFIX/share/tralmona/, so the build folder may
# be long gone; a learner's database there stays.
uninstall:
	@scripts/uninstall.sh $(PREFIX)

# The Debian package is built in a tree of its own, without the tests, with
# Debian's own compiler and linker flags (hardening included), for /usr.
package: deps
	@DEB_BUILD_MAINT_OPTIONS=hardening=+all; export DEB_BUILD_MAINT_OPTIONS; \
	cmake -S . -B $(PACKAGE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
	  -DCMAKE_INSTALL_PREFIX=/usr \
	  "-DCMAKE_C_FLAGS=$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CFLAGS)" \
	  "-DCMAKE_CXX_FLAGS=$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
	  "-DCMAKE_EXE_LINKER_FLAGS=$$(dpkg-buildflags --get LDFLAGS)" >/dev/null
	@cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack -G DEB

bench: build
	@cmake --build $(BUILD) --target benchmarks -j $(JOBS)
	@QT_QPA_PLATFORM=offscreen scripts/run-benchmarks.sh $(BUILD)

# Builds the fuzz targets with clang and runs each for FUZZ_SECONDS, from
# the seeds in fuzz/seeds; what they find goes to $(FUZZ_BUILD)/findings.
fuzz: deps
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRALMONA_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build $(FUZZ_BUILD) --target fuzz_targets -j $(JOBS)
	@scripts/run-fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# Builds the data layer's tests with clang under ThreadSanitizer and runs
# them three times over: the client recordset reads on a thread of its own.
tsan: deps
	@cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_FLAGS=-fsanitize=thread \
	  "-DCMAKE_CXX_FLAGS=-fsanitize=thread -fno-omit-frame-pointer" -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread >/dev/null
	@cmake --build $(TSAN_BUILD) --target data_tests tralmona_make_database -j $(JOBS)
	cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1 ctest -L data --repeat until-fail:3 --output-on-failure -j $(JOBS)

# Puts the sample database back as it was shipped, with the journal and WAL
# files SQLite may have left beside it; refused while a Tralmona has it open.
reset-data: program
	$(BUILD)/bin/tralmona --reset-data

# Removes everything built but the learner's database in $(BUILD)/bin/Data/,
# which holds what chapters 3.5 and 3.6 changed; `make distclean` removes
# that too.
clean:
	@if [ -d $(BUILD) ]; then \
	  find $(BUILD) -mindepth 1 -maxdepth 1 ! -name bin -exec rm -rf {} +; \
	  if [ -d $(BUILD)/bin ]; then find $(BUILD)/bin -mindepth 1 -maxdepth 1 ! -name Data -exec rm -rf {} +; fi; \
	fi
	rm -rf $(FUZZ_BUILD) $(TSAN_BUILD) $(PACKAGE_BUILD)
	@if [ -d $(BUILD)/bin/Data ]; then echo "Kept the learner's database in $(BUILD)/bin/Data/ (make distclean removes it)"; fi

distclean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(TSAN_BUILD) $(PACKAGE_BUILD)
