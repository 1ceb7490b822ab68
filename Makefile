# The two commands of the README, and the targets they stand on.
BUILD ?= build
JOBS ?= $(shell nproc)
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: all run test deps deps-run configure build

all: build

# Installs the Debian packages that are missing; apt-get runs only when one is.
define install_packages
	@missing=$$(awk '!/^#/ && NF && ($(1) == "" || $$2 == $(1)) {print $$1}' debian-packages.txt | \
	  while read -r p; do dpkg-query -W -f='$${Status}\n' "$$p" 2>/dev/null | grep -q 'ok installed' || echo "$$p"; done); \
	if [ -n "$$missing" ]; then \
	  sudo=; [ "$$(id -u)" -eq 0 ] || sudo=sudo; \
	  echo "Installing: $$missing"; \
	  $$sudo apt-get update && $$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	fi
endef

deps-run:
	$(call install_packages,"run")

deps:
	$(call install_packages,"")

configure:
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: deps-run build
	./$(BUILD)/krum

test: deps build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
