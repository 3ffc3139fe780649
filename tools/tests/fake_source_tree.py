"""The small source trees that the tools' tests write: files under a root, each source being
its includes followed by a body."""

import os


class FakeSourceTree:
    # What follows a source's includes.
    BODY = "\n"

    def __init__(self, root):
        self.root = root

    def write(self, path, text):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)

    def source(self, path, *includes):
        self.write(path, "".join(f'#include "{included}"\n' for included in includes) + self.BODY)
