"""The demo catalogue of scripts/make_demo_catalogue.sh (what scripts/run.sh installs on a demo
machine): made once into its folder, and on the next run with the same arguments the same bundle
is kept rather than made again; other arguments, or a bundle whose making did not finish, make a
new one. Only the bundle stays beside its stamp unless the sources are asked for."""
import os
import shutil
import subprocess
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.environ.get("DBI_SOURCE_DIR", os.path.abspath(os.path.join(HERE, "..", "..", "..")))
BUILD = os.environ.get("DBI_BINARY_DIR", os.path.join(SOURCE, "build", "default"))
SCRIPT = os.path.join(SOURCE, "scripts", "make_demo_catalogue.sh")
NEEDED = (os.path.join(BUILD, "tools", "respack"),
          os.path.join(BUILD, "resources", "catalogue.manifest"))


def missing():
    for path in NEEDED:
        if not os.path.exists(path):
            return os.path.basename(path) + " is not built"
    if not shutil.which("7z"):
        return "7z is not installed"
    return None


@unittest.skipIf(missing(), missing())
class DemoCatalogue(unittest.TestCase):

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="dbi-demo-catalogue-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def make(self, *args, build=BUILD):
        """Runs the script into the test's folder; answers the bundle it printed and the
        bundle's identity (inode and modification time)."""
        made = subprocess.run(["bash", SCRIPT, *args[:-1], self.folder, args[-1], build],
                              check=True, capture_output=True, text=True, timeout=600)
        bundle = made.stdout.strip().splitlines()[-1]
        self.assertEqual(bundle, os.path.join(self.folder, "catalogue.bundle"))
        made = os.stat(bundle)
        return bundle, (made.st_ino, made.st_mtime_ns)

    def test_a_second_run_keeps_the_bundle_and_other_arguments_replace_it(self):
        bundle, first = self.make("2")
        self.assertGreater(os.path.getsize(bundle), 2 * 1024 * 1024)
        self.assertEqual(sorted(os.listdir(self.folder)), ["catalogue.bundle", "catalogue.stamp"],
                         "the sources and the archives are not left beside the bundle")
        self.assertEqual(self.make("2")[1], first, "the same arguments keep the bundle")
        _, other = self.make("3")
        self.assertNotEqual(other, first, "another size makes a new bundle")
        self.assertEqual(self.make("3")[1], other)

    def copied_build(self):
        """A build folder of the test's own whose carried resources are copies: answers it and
        the copies by resource name."""
        build = tempfile.mkdtemp(prefix="dbi-demo-build-")
        self.addCleanup(shutil.rmtree, build, True)
        os.makedirs(os.path.join(build, "tools"))
        os.makedirs(os.path.join(build, "resources"))
        shutil.copy(NEEDED[0], os.path.join(build, "tools"))
        copies = {}
        with open(NEEDED[1], encoding="utf-8") as lines, \
                open(os.path.join(build, "resources", "catalogue.manifest"), "w",
                     encoding="utf-8") as manifest:
            for line in lines:
                parts = line.split(None, 2)
                if line.startswith("#") or len(parts) < 3:
                    continue
                copies[parts[0]] = os.path.join(build, "resources", parts[0])
                shutil.copy(parts[2].strip(), copies[parts[0]])
                manifest.write(f"{parts[0]} {parts[1]} {copies[parts[0]]}\n")
        return build, copies

    def test_a_rebuilt_sample_catalogue_keeps_the_bundle_and_a_changed_window_replaces_it(self):
        """The build packs its own sample archives anew whenever it is configured; they are
        not in the bundle (the demo catalogue gives its own), the windows are."""
        build, copies = self.copied_build()
        _, first = self.make("2", build=build)
        with open(copies["DB01FULL"], "ab") as repacked:
            repacked.write(b"another salt")
        self.assertEqual(self.make("2", build=build)[1], first)
        with open(copies["TFORMMESSAGE"], "ab") as window:
            window.write(b"\0")
        self.assertNotEqual(self.make("2", build=build)[1], first)

    def test_a_bundle_without_its_stamp_is_made_again(self):
        _, first = self.make("2")
        os.unlink(os.path.join(self.folder, "catalogue.stamp"))  # as if the making was cut off
        self.assertNotEqual(self.make("2")[1], first)

    def test_the_sources_asked_for_are_kept_and_reused_with_the_bundle(self):
        _, first = self.make("--keep-source", "2")
        for kept in ("source", "packed"):
            self.assertTrue(os.path.isdir(os.path.join(self.folder, kept)), kept)
        self.assertEqual(self.make("--keep-source", "2")[1], first)
        shutil.rmtree(os.path.join(self.folder, "source"))
        self.assertNotEqual(self.make("--keep-source", "2")[1], first,
                            "a bundle whose sources are gone is made again with them")
        self.assertTrue(os.path.isdir(os.path.join(self.folder, "source")))


if __name__ == "__main__":
    unittest.main(verbosity=2)
