# Two commands on a new machine: `make run` and `make test`. `make` alone builds the
# programs only, as `make run` does, and needs no test packages.
BUILD      ?= build
PROGRAMS   ?= build-programs
SANITIZE   ?= build-sanitize
BENCH      ?= build-bench
FUZZ       ?= build-fuzz
CLANG      ?= build-clang
ARM        ?= build-arm
FUZZ_SECONDS ?= 20
TEST_FUZZ_SECONDS ?= 15
PREFIX     ?= /usr/local
DESTDIR    ?=
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

CONFIGURE   = cmake -S . -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFOLIO_WERROR=ON -DCMAKE_INSTALL_PREFIX=$(PREFIX)

.PHONY: all deps deps-run programs build run test test-sanitize test-clang test-arm bench fuzz install uninstall clean

all: programs

# What building and running the programs need, and what the tests, fuzzers and
# benchmarks need as well.
deps-run:
	@bash scripts/install-deps run
deps:
	@bash scripts/install-deps test

# The programs alone, in a folder of their own so that the tests' build stays as it is:
# no test packages needed, no tests built.
programs: deps-run
	$(CONFIGURE) -B $(PROGRAMS) -DFOLIO_TESTS=OFF $(CMAKE_ARGS)
	cmake --build $(PROGRAMS) -j $(JOBS)

# The programs and the tests.
build: deps
	$(CONFIGURE) -B $(BUILD) -DFOLIO_TESTS=ON $(CMAKE_ARGS)
	cmake --build $(BUILD) -j $(JOBS)

run: programs
	$(PROGRAMS)/folio book

# Every test in the normal build, a short run of each fuzzer, and the headless tests
# again under ASan and UBSan.
test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 600
	$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=$(TEST_FUZZ_SECONDS)
	$(MAKE) --no-print-directory test-sanitize

test-sanitize: deps
	cmake -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DFOLIO_WERROR=ON -DFOLIO_SANITIZE=ON $(CMAKE_ARGS)
	cmake --build $(SANITIZE) -j $(JOBS)
	ctest --test-dir $(SANITIZE) --output-on-failure -j $(JOBS) -L unit --timeout 600

# The programs and the tests built with clang as well, and the headless tests run.
test-clang: deps
	$(CONFIGURE) -B $(CLANG) -DCMAKE_CXX_COMPILER=clang++ -DFOLIO_TESTS=ON $(CMAKE_ARGS)
	cmake --build $(CLANG) -j $(JOBS)
	ctest --test-dir $(CLANG) --output-on-failure -j $(JOBS) -L unit --timeout 600

# The console's services cross-built for 64-bit ARM (the block scans with NEON among
# them) and the block scans' tests run under qemu-user.
test-arm: deps
	cmake -S . -B $(ARM) -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	      -DFOLIO_WERROR=ON -DFOLIO_SCAN_TESTS_ONLY=ON $(CMAKE_ARGS)
	cmake --build $(ARM) -j $(JOBS)
	ctest --test-dir $(ARM) --output-on-failure -j $(JOBS) --timeout 600

# The benchmarks time the build that make and make install give: RelWithDebInfo (-O2).
bench: deps
	cmake -S . -B $(BENCH) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFOLIO_TESTS=OFF -DFOLIO_BENCH=ON $(CMAKE_ARGS)
	cmake --build $(BENCH) -j $(JOBS)
	cmake --build $(BENCH) --target run-benchmarks

# The libFuzzer targets with clang, each for FUZZ_SECONDS on its corpus, side by side.
fuzz: deps
	cmake -S . -B $(FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DFOLIO_WERROR=ON -DFOLIO_TESTS=OFF -DFOLIO_FUZZ=ON -DFUZZ_SECONDS=$(FUZZ_SECONDS) $(CMAKE_ARGS)
	cmake --build $(FUZZ) -j $(JOBS)
	cmake --build $(FUZZ) --target run-fuzzers -j $(JOBS)

install: programs
	DESTDIR=$(DESTDIR) cmake --install $(PROGRAMS) --prefix $(PREFIX)

uninstall:
	rm -f $(DESTDIR)$(PREFIX)/bin/folio $(DESTDIR)$(PREFIX)/bin/folio-bind \
	      $(DESTDIR)$(PREFIX)/share/man/man1/folio.1 $(DESTDIR)$(PREFIX)/share/man/man1/folio-bind.1

clean:
	rm -rf $(BUILD) $(PROGRAMS) $(SANITIZE) $(BENCH) $(FUZZ) $(CLANG) $(ARM)
