"""A start that stops before the wizard can run, in a real window under Xvfb: an installer that
carries no database and a registry value of the wrong type each show their reason, translated,
in the installer's own message window (no dialog program of the system is needed), and the program
ends with code 3 once the user pressed OK. The text is read back from the screen."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import wizard_walk as walk  # noqa: E402

BINARY_DIR = os.environ.get("DBI_BINARY_DIR", os.path.join(walk.SOURCE, "build", "default"))
PROGRAM = os.path.join(BINARY_DIR, "DbInstaller")
RESPACK = os.path.join(BINARY_DIR, "tools", "respack")
SHOTS = os.environ.get("DBI_SCREENSHOT_DIR", os.path.join(BINARY_DIR, "e2e-screenshots"))
WRONG_TYPE_HIVE = os.path.join(walk.SOURCE, "tests/installer/config/fixtures/registry",
                               "wrong_type_path", "machine.reg")
TIMEOUT = 120


def missing():
    return (walk.xh.missing(PROGRAM, RESPACK, tools=("Xvfb", "xdotool", "tesseract")) or
            walk.missing_tools())



@unittest.skipIf(missing(), missing())
class StartFailureWindow(walk.xh.SharedDisplay, unittest.TestCase):
    SCREEN = walk.SCREEN

    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="dbi-start-")
        self.addCleanup(shutil.rmtree, self.scratch, True)
        # A lock and progress blocks of its own: an installer open on the machine (a developer's,
        # another test's) neither stops these starts nor sees their blocks.
        self.runtime = os.path.join(self.scratch, "run")
        os.makedirs(self.runtime)
        self.prefix = os.path.basename(self.scratch) + "-"
        for name in ("CAD_UpdateProgress", "CAD_DbInstall"):
            block = os.path.join("/dev/shm", self.prefix + name)
            self.addCleanup(lambda path: os.path.exists(path) and os.unlink(path), block)

    def machine(self, language, **extra):
        env = dict(self.display.env, DBI_LANGUAGE_ID=language)
        env.update({
            "DBI_REGISTRY_MACHINE": os.path.join(self.scratch, "machine.reg"),
            "DBI_REGISTRY_USER": os.path.join(self.scratch, "user.reg"),
            "DBI_TEMP_DIR": self.scratch,
            "DBI_SYSTEM_DIR": os.path.join(self.scratch, "system32"),
            "DBI_RUNTIME_DIR": self.runtime,
            "DBI_SHARED_MEMORY_PREFIX": self.prefix,
        })
        env.update(extra)
        return env

    def bundle_without_databases(self):
        manifest = os.path.join(self.scratch, "nodb.manifest")
        with open(os.path.join(BINARY_DIR, "resources/catalogue.manifest")) as carried, \
                open(manifest, "w") as out:
            out.writelines(line for line in carried if not line.startswith("DB"))
        bundle = os.path.join(self.scratch, "nodb.res")
        open(bundle, "wb").close()
        subprocess.run([RESPACK, bundle, manifest], check=True, capture_output=True)
        return bundle

    def test_each_stop_shows_its_reason_in_the_message_window_and_ends_with_3(self):
        cases = [
            # name, language id, environment, words expected on the screen
            ("no-databases-en", "1033", {"DBI_RESOURCE_FILE": None},
             ["installer", "does not contain any databases"]),
            ("no-databases-de", "1031", {"DBI_RESOURCE_FILE": None},
             # The line may wrap between the two words.
             ["installationsprogramm", "keine", "datenbanken"]),
            ("wrong-registry-value-en", "1033", {"DBI_REGISTRY_MACHINE": WRONG_TYPE_HIVE},
             ["the installer cannot start", "path", "wrong type"]),
            ("wrong-registry-value-de", "1031", {"DBI_REGISTRY_MACHINE": WRONG_TYPE_HIVE},
             ["installationsprogramm kann nicht starten", "path", "falschen"]),
        ]
        for name, language, extra, words in cases:
            with self.subTest(name):
                if "DBI_RESOURCE_FILE" in extra:
                    extra = dict(extra, DBI_RESOURCE_FILE=self.bundle_without_databases())
                shots = os.path.join(SHOTS, "start-failure")
                wizard = walk.Wizard(PROGRAM, self.machine(language, **extra), shots)
                wizard.start()
                try:
                    wizard.wait_window("message", TIMEOUT)
                    wizard.settle()
                    picture = wizard.screenshot(name, "message")
                    self.assertIsNone(wizard.find_window(walk.WIZARD_SIZE), "no wizard")
                    # Dark text on the light window, above the button bar.
                    text_area = (0, 0, picture.width, picture.height - 50)
                    dark = walk.count_colour(picture, (0, 0, 0), 90, text_area)
                    self.assertGreater(dark, 300, "the message is written")
                    said = walk.xh.read_words(picture)
                    for word in words:
                        self.assertIn(word, said)
                    wizard.press("ok")
                    self.assertEqual(wizard.wait_exit(TIMEOUT), 3, wizard.output())
                finally:
                    wizard.stop()


if __name__ == "__main__":
    unittest.main()
