#!/usr/bin/env bash
# Checks what tools/release.sh puts into dist/: every file there, named with the version, and
# nothing else; the checksums verify; the source archive and the Debian package carry that
# version; the SCORM package holds a well-formed manifest whose one SCO is the page, and in
# Chromium, framed by a small platform page offering the SCORM 1.2 API, that SCO begins,
# completes and finishes (tests/web/scorm_test.mjs).
#
#   tools/test-release.sh [DIST]   DIST: release.sh's output (default: made now into dist/)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dist=${1:-}
if [[ -z $dist ]]; then
  dist=$root/dist
  SEILWELLE_DIST=$dist "$root/tools/release.sh" >/dev/null
fi
debian_version=$(cd "$root" && dpkg-parsechangelog -SVersion)
version=${debian_version%-*}

passed=0
failed=0
pass() { echo "ok    $1"; passed=$((passed + 1)); }
fail() { echo "FAIL  $1${2:+: $2}"; failed=$((failed + 1)); }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# ---- the files and their checksums

page=seilwelle-$version.html
scorm=seilwelle-$version-scorm.zip
sources=seilwelle-$version.tar.gz
expected=("$page" "seilwelle-$version.exe" "$scorm" "$sources" "SHA256SUMS")
present=$(cd "$dist" && ls | grep -v '^seilwelle_.*\.deb$' | sort | tr '\n' ' ')
wanted=$(printf '%s\n' "${expected[@]}" | sort | tr '\n' ' ')
[[ $present == "$wanted" ]] && pass "dist/ holds the page, the program, the SCORM package, the sources and SHA256SUMS" ||
  fail "dist/ holds other files" "$present"
debs=("$dist"/seilwelle_"$debian_version"_*.deb)
[[ ${#debs[@]} -eq 1 && -s ${debs[0]} ]] && pass "and the Debian package $(basename "${debs[0]}")" ||
  fail "no one Debian package seilwelle_${debian_version}_ARCH.deb"
summed=$(awk '{ print $2 }' "$dist/SHA256SUMS" | sort | tr '\n' ' ')
all=$(cd "$dist" && ls | grep -v '^SHA256SUMS$' | sort | tr '\n' ' ')
[[ $summed == "$all" ]] && pass "SHA256SUMS covers every other file" || fail "SHA256SUMS covers" "$summed"
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) && pass "the checksums verify" || fail "a checksum does not verify"

# ---- what each carries

[[ $(dpkg-deb -f "${debs[0]}" Version) == "$debian_version" ]] && pass "the package is version $debian_version" ||
  fail "the package's version" "$(dpkg-deb -f "${debs[0]}" Version)"
tar -xzf "$dist/$sources" -C "$scratch"
[[ $(cd "$scratch/seilwelle-$version" && dpkg-parsechangelog -SVersion) == "$debian_version" &&
  -f $scratch/seilwelle-$version/CMakeLists.txt ]] &&
  pass "the sources unpack into seilwelle-$version/ with debian/ and the build" || fail "the source archive's contents"
[[ $(head -c 2 "$dist/seilwelle-$version.exe") == MZ ]] && pass "the program is a Windows executable" ||
  fail "the program is no Windows executable"

# ---- the SCORM package

package=$scratch/scorm
if python3 - "$dist/$scorm" "$dist/$page" "$package" <<'PYTHON'
import sys, zipfile
import xml.etree.ElementTree as tree
archive, page, out = sys.argv[1:]
cp = "{http://www.imsproject.org/xsd/imscp_rootv1p1p2}"
adlcp = "{http://www.adlnet.org/xsd/adlcp_rootv1p2}"
def need(condition, what):
    if not condition:
        sys.exit("SCORM package: " + what)
with zipfile.ZipFile(archive) as package:
    names = package.namelist()
    need(names == ["imsmanifest.xml", "seilwelle.html"], "holds %s" % names)
    manifest = tree.fromstring(package.read("imsmanifest.xml"))  # raises on a manifest not well-formed
    need(package.read("seilwelle.html") == open(page, "rb").read(), "its page is not the release's page")
    package.extractall(out)
need(manifest.tag == cp + "manifest", "the root is no IMS content package manifest")
need(manifest.findtext(cp + "metadata/" + cp + "schema") == "ADL SCORM" and
     manifest.findtext(cp + "metadata/" + cp + "schemaversion") == "1.2", "not marked SCORM 1.2")
organizations = manifest.find(cp + "organizations")
default = [o for o in organizations.findall(cp + "organization") if o.get("identifier") == organizations.get("default")]
need(len(default) == 1, "the default organization is missing")
items = default[0].findall(cp + "item")
need(len(items) == 1, "the organization has %d items, not one" % len(items))
resources = {r.get("identifier"): r for r in manifest.iter(cp + "resource")}
sco = resources.get(items[0].get("identifierref"))
need(sco is not None and sco.get(adlcp + "scormtype") == "sco", "the item names no SCO")
need(sco.get("href") == "seilwelle.html" and sco.find(cp + "file").get("href") == "seilwelle.html",
     "the SCO is not the page")
PYTHON
then
  pass "the SCORM package: a well-formed SCORM 1.2 manifest, one item whose SCO is the page, the release's page"
else
  fail "the SCORM package"
fi
source "$root/tests/support/playwright.sh"
install_playwright "$root/tests/web"
cd "$root/tests/web"
echo "== the SCO on a learning platform, in Chromium"
if SEILWELLE_SCORM_PACKAGE=$package timeout 300 node --test --test-reporter=spec scorm_test.mjs; then
  pass "the SCO begins, completes and finishes on the platform, and runs alone"
else
  fail "the SCO on the platform"
fi

echo "release: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
