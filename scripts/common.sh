# Set-up shared by play, test and bench. Sourced, not run.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# JOBS, or every core: how many compiles, tests or checks a script runs at once.
job_count() {
    local count=${JOBS:-$(nproc)}
    if [[ ! $count =~ ^[1-9][0-9]*$ ]]; then
        echo "JOBS must be a whole number above 0, not \"$count\"." >&2
        exit 2
    fi
    echo "$count"
}

install_packages() {
    local missing=() package sudo=()
    for package in $(grep -v '^#' "$root/scripts/packages.txt"); do
        [[ $(dpkg-query -W -f '${db:Status-Status}\n' "$package" 2>/dev/null) == *"installed"* &&
           $(dpkg-query -W -f '${db:Status-Status}\n' "$package") != *"not-installed"* ]] || missing+=("$package")
    done
    ((${#missing[@]})) || return 0
    if ((EUID != 0)); then
        # Without sudo, or with a sudo that does not let this user in, the one line to run as root is all there is to
        # say; sudo has already said why it refused.
        if ! command -v sudo >/dev/null || ! sudo true; then
            echo "These Debian packages are missing: ${missing[*]}" >&2
            echo "Install them as root, then run this again:" >&2
            echo "    apt-get install --no-install-recommends ${missing[*]}" >&2
            exit 1
        fi
        sudo=(sudo)
    fi
    echo "Installing Debian packages: ${missing[*]}" >&2
    "${sudo[@]}" apt-get update -qq >&2
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# answer_help "$@": when the script is asked for -h or --help, prints its opening comment, which says what it does
# and takes, and ends there, before anything is installed or built.
answer_help() {
    [[ ${1:-} == -h || ${1:-} == --help ]] || return 0
    sed -n '2,/^[^#]/{/^#/s/^# \{0,1\}//p}' "$0" | sed '1s/^/Usage: /'
    exit 0
}

# build PRESET [TARGET...]: builds with JOBS jobs at once, every core by default.
build() {
    local preset=$1 count
    shift
    count=$(job_count)
    install_packages
    [[ -f $root/build/$preset/build.ninja ]] || cmake -S "$root" --preset "$preset" >&2
    cmake --build "$root/build/$preset" --parallel "$count" --target "${@:-all}" >&2
}
