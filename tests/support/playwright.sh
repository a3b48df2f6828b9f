# The browser tests' one npm package, playwright-core, installed into tests/web from its lock file
# when it is missing or older than the lock. Sourced, not run.

install_playwright() {
  local web_tests=$1
  if [[ ! -d $web_tests/node_modules/playwright-core ]] ||
    [[ $web_tests/package-lock.json -nt $web_tests/node_modules/.package-lock.json ]]; then
    (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error)
  fi
}
