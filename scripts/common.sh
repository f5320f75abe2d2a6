# Sourced by the other scripts.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
ensure_packages() {
  bash "$here/setup"
}
jobs_count() {
  local n
  n=$(nproc 2>/dev/null || echo 4)
  echo "$n"
}
