# The browser tests' npm packages, playwright-core, axe-core and html-validate, installed into tests/web from their
# lock file when one is missing or older than the lock. Sourced, not run.

install_playwright() {
  local web_tests=$1
  if [[ ! -d $web_tests/node_modules/playwright-core || ! -d $web_tests/node_modules/axe-core ||
    ! -d $web_tests/node_modules/html-validate ]] ||
    [[ $web_tests/package-lock.json -nt $web_tests/node_modules/.package-lock.json ]]; then
    (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error)
  fi
}
