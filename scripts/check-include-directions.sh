#!/usr/bin/env bash
# Fails, naming each offending include or link with its file, line and rule, when the sources of src/
# or their CMake link lines go against the layers:
#   check-include-directions.sh [source-root]
#
# Which library may include which is not written down twice: it is read from the link lines of
# src/**/CMakeLists.txt (target_link_libraries, followed through the PUBLIC links), so a header may be
# included exactly when its library is reachable from the including file's library. Every include written
# on a line of its own as #include or #include_next and a quoted or bracketed path (block comments before
# it or inside it count as spaces, as the compiler counts them) is taken to the file it names the way the
# compiler finds it: quoted, first beside the including file (so "../menu/menu_tags.h" is menu's header),
# then under src/; in angle brackets, under src/ (so <platform/desktop/x11_pasteboard.h> is the desktop's
# header). A guard, not a preprocessor: an include whose path a macro builds, one continued over a
# backslash-newline and one spelled with the %: digraph are not read (review catches them). The link
# lines in turn are
# held to the layer rules below, and so are the includes:
#   linked        an included header's library is on the includer's link lines;
#   base-alone    base/ includes and links nothing of ours outside base/;
#   no-desktop    only the composition root (src/app/main.cpp) picks platform/desktop/ implementations:
#                 logic never, views only through the view kit and the ports;
#   no-sim        platform/sim/ is for the tests (and the composition root);
#   no-app        app/ is the hub and the composition root: nothing outside app/ includes it;
#   no-x11        <X11/...> and <xcb/...> only in platform/desktop/;
#   no-link       no source or header under src/ is a symbolic link, nor lies in a linked folder (an include
#                 through a link is judged by the file it leads to);
#   logic-qt      logic uses no Qt Widgets: Qt in logic is pixel work (QImage, QPainter and what they
#                 read and write), the headers listed in PIXEL_WORK_QT, by class (<QImage>, <QtGui/QImage>)
#                 or by file (<qimage.h>, <QtGui/qimage.h>, the files PIXEL_WORK_QT_FILES lists);
#   views-apart   only views (and the composition root) include a views/ header;
#   layers-down   a folder includes only folders of its own layer or below (LAYERS, upper to lower);
#   no-cycle      no two folders include (or link) each other, directly or round a longer cycle;
#   settings-only / settings-pages   settings/ is the settings window's own, and it does not know the
#                 pages other subsystems add to it (src/app registers them).
# The known exceptions (EXCEPTIONS) are single includes, each with the reason it is kept; a link line
# that only serves such an include is accepted with it, and an exception no include matches any more is
# reported (exceptions), so the list only shrinks.
set -euo pipefail
root=${1:-$(dirname "$0")/..}
exec python3 - "$root" <<'PYTHON'
import glob
import os
import re
import sys

# The layers, upper to lower. A file includes folders of its own layer and of the layers below; inside a
# layer either way, as long as no cycle forms (no-cycle). platform/desktop sits beside the view kit
# because the desktop's images and symbols come from it; platform/sim beside the ports it implements.
LAYERS = [
    ["app"],
    ["settings", "snippetsettings", "services"],
    ["menu", "custommenu", "actions", "editors"],
    ["paste"],
    ["capture", "history"],
    ["achievements", "clips"],
    ["smartfolders", "snippets", "richtext", "texts"],
    ["viewkit", "platform/desktop"],
    ["preferences"],
    ["platform", "platform/sim"],
    ["base"],
]

# The composition root: the executable (main.cpp), the desktop ports it shares with the desktop tests
# (desktop_core_ports.cpp) and the libraries that put the views together. Only
# these pick desktop and simulated implementations, and they may include any layer.
COMPOSITION_ROOT = {"corvane", "corvane_settings_page_registry", "corvane_app_views", "corvane_desktop_core_ports"}

# The Qt headers logic may use. Pixel work (thumbnails, the image editor's pipeline, codecs) runs on
# QtGui's QImage and QPainter, which need no display, with the QtCore buffers and sizes they read and
# write; everything else of Qt, Qt Widgets first, belongs to the views.
PIXEL_WORK_QT = {
    "QBuffer", "QByteArray", "QColor", "QColorSpace", "QImage", "QImageReader", "QImageWriter",
    "QLinearGradient", "QPainter", "QPainterPath", "QPoint", "QPointF", "QRect", "QRectF", "QSize", "QSizeF",
    "QTransform",
}
# The same classes by the lower-case files Qt declares them in (QLinearGradient in qbrush.h, QPointF in
# qpoint.h, ...). Any other lower-case q*.h is taken for a header of Qt's, as Qt names its files.
PIXEL_WORK_QT_FILES = {
    "qbuffer.h", "qbytearray.h", "qcolor.h", "qcolorspace.h", "qimage.h", "qimagereader.h", "qimagewriter.h",
    "qbrush.h", "qpainter.h", "qpainterpath.h", "qpoint.h", "qrect.h", "qsize.h", "qtransform.h",
}

# Folders reserved to a few includers: the settings window's logic is its own, and src/app hands its
# pages to it.
ONLY = [
    ("settings", {"settings", "app"}, "settings-only",
     "only src/settings and src/app include settings/ (the settings window is put together in src/app)"),
]
# Includes one folder never makes, whatever the layers would allow.
NEVER = [
    ("settings", {"services", "snippetsettings"}, "settings-pages",
     "the settings window does not know the pages of other subsystems (src/app registers them)"),
]

# The known exceptions: one file and the header it keeps including, and why.
EXCEPTIONS = {
    # The snippet page is a page of the settings window and works on the window's own view model (the
    # snippet selection lives there), an arrow from a page to its window.
    ("src/snippetsettings/snippet_page_model.h", "settings/settings_view_model.h"):
        "the snippet page works on the settings window's view model",
}

# Every spelling of a C++ source or header, including the ones only ever included (.inl, .ipp).
SOURCE_SUFFIXES = (".h", ".hh", ".hpp", ".hxx", ".inl", ".ipp", ".cpp", ".cc", ".cxx")


class Failures:
    def __init__(self):
        self.lines = []

    def add(self, where, what, rule, why):
        self.lines.append((where, f"{where}: {what} [{rule}]: {why}"))


def rank_of_folder():
    ranks = {}
    for index, layer in enumerate(LAYERS):
        for folder in layer:
            ranks[folder] = len(LAYERS) - index
    return ranks


RANKS = rank_of_folder()


def layer_name(folder):
    for layer in LAYERS:
        if folder in layer:
            return ", ".join(layer)
    return "?"


# --- CMake ----------------------------------------------------------------------------------------------

def cmake_commands(text):
    """Yields (name, [(argument, line)]) for each command of a CMakeLists.txt, comments left out."""
    i, line, n = 0, 1, len(text)
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif c == "#":
            while i < n and text[i] != "\n":
                i += 1
        elif c.isalpha() or c == "_":
            m = re.match(r"[A-Za-z_][A-Za-z0-9_]*", text[i:])
            name = m.group(0)
            i += len(name)
            while i < n and text[i] in " \t":
                i += 1
            if i >= n or text[i] != "(":
                continue
            i += 1
            depth, args, current, current_line = 1, [], "", line
            while i < n and depth > 0:
                c = text[i]
                if c == '"':
                    j = i + 1
                    while j < n and text[j] != '"':
                        if text[j] == "\\":
                            j += 1
                        j += 1
                    current += text[i + 1:j]
                    line += text[i:j].count("\n")
                    i = j + 1
                    continue
                if c == "#" and not current:
                    while i < n and text[i] != "\n":
                        i += 1
                    continue
                if c == "(":
                    depth += 1
                elif c == ")":
                    depth -= 1
                    if depth == 0:
                        break
                if c.isspace():
                    if current:
                        args.append((current, current_line))
                    current = ""
                    if c == "\n":
                        line += 1
                    current_line = line
                else:
                    if not current:
                        current_line = line
                    current += c
                i += 1
            if current:
                args.append((current, current_line))
            i += 1
            yield name.lower(), args
        else:
            i += 1


class Build:
    """Our targets from src/**/CMakeLists.txt: their folders, sources and link lines."""

    def __init__(self, root):
        self.root = root
        self.dir_of = {}        # target -> folder under src/ that defines it ("app", "platform/desktop")
        self.cmake_of = {}      # target -> its CMakeLists.txt, relative to the root
        self.sources = {}       # target -> set of .cpp paths relative to the root
        self.glob_dirs = {}     # folder -> target whose glob takes the folder's sources
        self.links = []         # (target, linked name, visibility, CMakeLists.txt, line)
        for cmake in sorted(glob.glob(os.path.join(root, "src", "**", "CMakeLists.txt"), recursive=True)):
            self.read(cmake)
        ours = set(self.dir_of)
        self.links = [link for link in self.links if link[1] in ours]
        self.owner_by_source = None

    def read(self, cmake):
        folder = os.path.relpath(os.path.dirname(cmake), os.path.join(self.root, "src"))
        relative_cmake = os.path.relpath(cmake, self.root)
        with open(cmake, encoding="utf-8") as f:
            text = f.read()
        variables = {}
        for name, args in cmake_commands(text):
            values = [a for a, _ in args]
            if name == "file" and values and values[0] in ("GLOB", "GLOB_RECURSE"):
                patterns = [v for v in values[2:] if v != "CONFIGURE_DEPENDS"]
                files = set()
                for pattern in patterns:
                    pattern = pattern.replace("${CMAKE_CURRENT_SOURCE_DIR}", os.path.join("src", folder))
                    for path in glob.glob(os.path.join(self.root, pattern)):
                        files.add(os.path.relpath(path, self.root))
                variables[values[1]] = ("glob", files)
            elif name == "list" and len(values) > 2 and values[0] == "REMOVE_ITEM" and values[1] in variables:
                kind, files = variables[values[1]]
                for item in values[2:]:
                    item = item.replace("${CMAKE_CURRENT_SOURCE_DIR}", os.path.join("src", folder))
                    files.discard(os.path.normpath(item))
            elif name in ("add_library", "add_executable") and values:
                target = values[0]
                self.dir_of[target] = folder
                self.cmake_of[target] = relative_cmake
                files = set()
                for value in values[1:]:
                    m = re.fullmatch(r"\$\{(\w+)\}", value)
                    if m and m.group(1) in variables:
                        files |= variables[m.group(1)][1]
                        self.glob_dirs.setdefault(folder, target)
                    elif not value.startswith("$") and value.endswith(SOURCE_SUFFIXES):
                        files.add(os.path.join("src", folder, value))
                self.sources[target] = files
                if len(self.sources[target]) and folder not in self.glob_dirs and "INTERFACE" not in values:
                    self.glob_dirs.setdefault(folder, target)
            elif name == "target_link_libraries" and values:
                target, visibility = values[0], "PUBLIC"
                for value, line in args[1:]:
                    if value in ("PUBLIC", "PRIVATE", "INTERFACE"):
                        visibility = value
                    else:
                        self.links.append((target, value, visibility, relative_cmake, line))

    def owner(self, path):
        """The target a file of src/ (relative to the root) belongs to: its own source, the source beside
        a header, else the library that takes its folder's sources (or an enclosing folder's)."""
        if self.owner_by_source is None:
            self.owner_by_source = {}
            for target, files in self.sources.items():
                for file in files:
                    self.owner_by_source.setdefault(file, target)
        if path in self.owner_by_source:
            return self.owner_by_source[path]
        stem = os.path.splitext(path)[0]
        for suffix in (".cpp", ".cc"):
            if stem + suffix in self.owner_by_source:
                return self.owner_by_source[stem + suffix]
        folder = os.path.relpath(os.path.dirname(path), "src")
        while folder and folder != ".":
            if folder in self.glob_dirs:
                return self.glob_dirs[folder]
            folder = os.path.dirname(folder)
        return None

    def reachable(self):
        """target -> every target of ours whose headers it may include: its own links, then the PUBLIC
        and INTERFACE links of those, and so on."""
        direct, public = {}, {}
        for target, linked, visibility, _, _ in self.links:
            direct.setdefault(target, set()).add(linked)
            if visibility != "PRIVATE":
                public.setdefault(target, set()).add(linked)
        reach = {}
        for target in self.dir_of:
            seen, stack = set(), list(direct.get(target, ()))
            while stack:
                t = stack.pop()
                if t in seen:
                    continue
                seen.add(t)
                stack.extend(public.get(t, ()))
            reach[target] = seen
        return reach


# --- Where a target sits ---------------------------------------------------------------------------------

def folder_of_dir(directory):
    parts = directory.split("/")
    if parts[0] == "platform" and len(parts) > 1 and parts[1] in ("desktop", "sim"):
        return "platform/" + parts[1]
    return parts[0]


def zone(target, build):
    """What kind of code a target is: root, views, logic, base, ports, desktop, sim, preferences, viewkit."""
    if target in COMPOSITION_ROOT:
        return "root"
    directory = build.dir_of[target]
    folder = folder_of_dir(directory)
    if folder == "base":
        return "base"
    if folder == "platform":
        return "ports"
    if folder == "platform/desktop":
        return "desktop"
    if folder == "platform/sim":
        return "sim"
    if folder in ("preferences", "viewkit"):
        return folder
    if "views" in directory.split("/"):
        return "views"
    return "logic"


def layer_rules(source_zone, source_folder, target_zone, target_folder):
    """The layer rules an arrow from one place to another breaks, as (rule, why)."""
    broken = []
    if source_zone == "root":
        return broken
    if source_zone == "base" and target_folder != "base":
        broken.append(("base-alone", "base depends on nothing of ours outside base"))
        return broken
    if target_zone == "desktop" and source_zone != "desktop":
        why = {
            "logic": "logic never reaches a desktop implementation; only src/app/main.cpp picks them",
            "views": "views reach the desktop only through the view kit and the ports, never platform/desktop",
        }.get(source_zone, "only the composition root (src/app/main.cpp) picks a desktop implementation")
        broken.append(("no-desktop", why))
    if target_zone == "sim" and source_zone != "sim":
        broken.append(("no-sim", "the simulated implementations are picked only by the tests"))
    if target_folder == "app" and source_folder != "app":
        broken.append(("no-app", "app/ is the hub and the composition root: nothing outside app/ includes it"))
    if target_zone == "views" and source_zone not in ("views", "root"):
        broken.append(("views-apart", "only views include a views/ header: a model never knows its view"))
    if not broken and RANKS.get(target_folder, 0) > RANKS.get(source_folder, 0):
        broken.append(("layers-down", f"{source_folder} (layer: {layer_name(source_folder)}) sits below "
                                      f"{target_folder} (layer: {layer_name(target_folder)})"))
    for folder, allowed, rule, why in ONLY:
        if target_folder == folder and source_folder not in allowed:
            broken.append((rule, why))
    for folder, refused, rule, why in NEVER:
        if source_folder == folder and target_folder in refused:
            broken.append((rule, why))
    return broken


# --- Sources ---------------------------------------------------------------------------------------------

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include(?:_next)?[ \t]*([<"])([^>"]+)[>"]')
QT_MODULE = re.compile(r"Qt[A-Z]\w*")
QT_CLASS_HEADER = re.compile(r"Q[A-Za-z0-9_]*")
QT_FILE_HEADER = re.compile(r"q[a-z0-9_]*\.h")


def resolve_include(root, relative, delimiter, included, ours):
    """The file of ours, relative to the root, that an include names: quoted, beside the including file
    first and then under src/; in angle brackets, under src/. A header of src/ that does not exist yet
    (one the build generates) is taken by its folder. None for a header that is not ours."""
    candidates = []
    if delimiter == '"':
        candidates.append(os.path.normpath(os.path.join(os.path.dirname(relative), included)))
    candidates.append(os.path.normpath(os.path.join("src", included)))
    for candidate in candidates:
        if os.path.isfile(os.path.join(root, candidate)):
            # A symbolic link is judged by the file it leads to, which is what the compiler reads.
            return os.path.relpath(os.path.realpath(os.path.join(root, candidate)), os.path.realpath(root))
    parts = included.split("/")
    if len(parts) > 1 and parts[0] in ours and ".." not in parts:
        return os.path.normpath(os.path.join("src", included))
    return None


def qt_header(included):
    """(module or None, header name) when the include names a header of Qt's, else None."""
    parts = included.split("/")
    name = parts[-1]
    if not (QT_CLASS_HEADER.fullmatch(name) or QT_FILE_HEADER.fullmatch(name)):
        return None
    modules = [part for part in parts[:-1] if QT_MODULE.fullmatch(part)]
    if len(parts) > 1 and not modules:
        return None
    return (modules[-1] if modules else None), name
# A raw string literal's opening: the prefix before its quote, then the delimiter and parenthesis.
RAW_PREFIX = re.compile(r"(?:^|[^A-Za-z0-9_])(?:u8|u|U|L)?R$")
RAW_STRING = re.compile(r'"([^ ()\\\t]{0,16})\(')
# A stretch of code up to the next character that may open a comment or a literal.
CODE_RUN = re.compile(r"[^/\"']+")
# The end of a number as the preprocessor reads one (a digit, or a dot and a digit, then letters, digits,
# dots and quotes): a quote after it is a digit separator (1'000), not the opening of a character literal.
PP_NUMBER_END = re.compile(r"(?<![A-Za-z0-9_.'])\.?[0-9][A-Za-z0-9_.']*$")


def include_lines(text):
    """Yields (line number, delimiter, path) for each #include or #include_next that is code, read as the
    preprocessor reads it: a block comment counts as one space wherever it sits (so "/**/ #include" and
    "# /**/ include" are directives, and a comment that ends on a later line carries the line on), while
    text inside a comment or a raw string literal is never a directive."""
    if 'R"' not in text and "/*" not in text:
        for number, line in enumerate(text.split("\n"), 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1), m.group(2)
        return
    raw_end, in_comment = None, False
    code, first = [], None  # the logical line's code so far, and the line its first token is on
    for number, line in enumerate(text.split("\n"), 1):
        i = 0
        while i < len(line):
            if raw_end is not None:
                j = line.find(raw_end, i)
                if j < 0:
                    break
                i, raw_end = j + len(raw_end), None
            elif in_comment:
                j = line.find("*/", i)
                if j < 0:
                    break
                i, in_comment = j + 2, False
            elif line.startswith("//", i):
                break
            elif line.startswith("/*", i):
                code.append(" ")
                in_comment, i = True, i + 2
            elif line[i] == "'" and PP_NUMBER_END.search(line, max(0, i - 256), i):
                # A digit separator belongs to its number.
                if first is None:
                    first = number
                code.append("'")
                i += 1
            elif line[i] == '"' or line[i] == "'":
                if first is None:
                    first = number
                raw = RAW_STRING.match(line, i) if line[i] == '"' and RAW_PREFIX.search(line[:i]) else None
                if raw:
                    # What the literal holds is never code; a stand-in keeps the line from reading as a
                    # directive after it.
                    code.append('"raw"')
                    raw_end, i = ")" + raw.group(1) + '"', raw.end()
                    continue
                quote, j = line[i], i + 1
                while j < len(line) and line[j] != quote:
                    j += 2 if line[j] == "\\" else 1
                code.append(line[i:j + 1])
                i = j + 1
            else:
                m = CODE_RUN.match(line, i)
                run = m.group(0) if m else line[i]
                if first is None and run.strip():
                    first = number
                code.append(run)
                i += len(run)
        if raw_end is None and not in_comment:
            m = INCLUDE.match("".join(code))
            if m:
                yield first, m.group(1), m.group(2)
            code, first = [], None


def main(root):
    failures = Failures()
    build = Build(root)
    reach = build.reachable()
    ours = sorted(d for d in os.listdir(os.path.join(root, "src")) if os.path.isdir(os.path.join(root, "src", d)))

    for target, directory in sorted(build.dir_of.items()):
        if folder_of_dir(directory) not in RANKS:
            failures.add(build.cmake_of[target], f"{target} in src/{directory}", "layers-down",
                         f"the folder {folder_of_dir(directory)} is in no layer of LAYERS; add it where it belongs")

    folder_edges = {}   # (folder, folder) -> first "file:line: includes ..." making the arrow
    excepted = set()    # (target, target) arrows that an exception explains
    used_exceptions = set()

    for path in sorted(glob.glob(os.path.join(root, "src", "**", "*"), recursive=True)):
        if not path.endswith(SOURCE_SUFFIXES) or not os.path.isfile(path):
            continue
        relative = os.path.relpath(path, root)
        if os.path.realpath(path) != os.path.join(os.path.realpath(root), relative):
            failures.add(relative, "this file", "no-link",
                         "a source or header under src/ is a symbolic link (or lies in a linked folder): its "
                         "includes would be judged by where the link sits, not by the file it leads to")
            continue
        source = build.owner(relative)
        if source is None:
            failures.add(relative, "this file", "linked", "belongs to no library of src/**/CMakeLists.txt")
            continue
        source_zone, source_folder = zone(source, build), folder_of_dir(build.dir_of[source])
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for number, delimiter, included in include_lines(text):
            where = f"{relative}:{number}"
            spelled = f'<{included}>' if delimiter == "<" else f'"{included}"'
            header = resolve_include(root, relative, delimiter, included, ours)
            if header is None:
                what = f"includes {spelled}"
                # However it is spelled: <./X11/Xlib.h> and <../../X11/Xlib.h> reach the same header.
                if re.search(r"(?:^|/)(X11|xcb)/", os.path.normpath(included)) and source_zone != "desktop":
                    failures.add(where, what, "no-x11",
                                 "Xlib and xcb belong to platform/desktop; the rest reaches X11 through the ports")
                qt = qt_header(included)
                if qt and source_zone in ("logic", "ports", "base", "preferences"):
                    module, name = qt
                    allowed = PIXEL_WORK_QT if QT_CLASS_HEADER.fullmatch(name) else PIXEL_WORK_QT_FILES
                    if module not in (None, "QtCore", "QtGui") or name not in allowed:
                        failures.add(where, what, "logic-qt",
                                     "logic uses no Qt Widgets; Qt in logic is pixel work only (QImage, QPainter "
                                     "and the headers PIXEL_WORK_QT lists)")
                continue
            named = os.path.relpath(header, "src")
            what = f"includes {spelled}" + ("" if named == included else f" ({header})")
            if header.split(os.sep)[0] != "src":
                failures.add(where, what, "linked", "the header is outside src/ and belongs to no library")
                continue
            included = named
            target = build.owner(header)
            if target is None:
                failures.add(where, what, "linked", "the header belongs to no library of src/**/CMakeLists.txt")
                continue
            target_zone, target_folder = zone(target, build), folder_of_dir(build.dir_of[target])
            exception = (relative, included)
            broken = []
            if exception in EXCEPTIONS:
                used_exceptions.add(exception)
                excepted.add((source, target))
            else:
                broken = layer_rules(source_zone, source_folder, target_zone, target_folder)
            for rule, why in broken:
                failures.add(where, what, rule, why)
            if target_folder != source_folder and not broken:
                folder_edges.setdefault((source_folder, target_folder), (where, what))
            if target != source and target not in reach.get(source, ()):
                failures.add(where, what, "linked",
                             f"{source} does not link {target} (its link lines are in {build.cmake_of[source]}); "
                             "a header is included only from a library that links it")

    for exception in sorted(set(EXCEPTIONS) - used_exceptions):
        failures.add("scripts/check-include-directions.sh", f'exception {exception[0]} -> "{exception[1]}"',
                     "exceptions", "the exception no longer matches an include; remove it")

    # The link lines themselves go the way the layers allow.
    link_edges = {}
    for source, target, _, cmake, line in build.links:
        where, what = f"{cmake}:{line}", f"{source} links {target}"
        source_folder, target_folder = folder_of_dir(build.dir_of[source]), folder_of_dir(build.dir_of[target])
        broken = []
        if (source, target) not in excepted:
            broken = layer_rules(zone(source, build), source_folder, zone(target, build), target_folder)
        for rule, why in broken:
            failures.add(where, what, rule, why)
        if source_folder != target_folder and not broken:
            link_edges.setdefault((source_folder, target_folder), (where, what))

    # No cycles between folders, by include or by link line. An arrow another rule refuses already is
    # left out, so what remains are folders of one layer that reach each other.
    for edges, verb in ((folder_edges, "include"), (link_edges, "link")):
        graph = {}
        for a, b in edges:
            graph.setdefault(a, set()).add(b)
        for cycle in cycles(graph):
            ring = " -> ".join(cycle + [cycle[0]])
            places = ", ".join(edges[(a, b)][0] for a, b in zip(cycle, cycle[1:] + cycle[:1]))
            where, what = edges[(cycle[0], cycle[1])]
            failures.add(where, what, "no-cycle", f"folders {verb} each other round {ring} ({places})")

    lines = sorted(set(failures.lines), key=lambda item: (item[0].split(":")[0], natural(item[0]), item[1]))
    if lines:
        for _, text in lines:
            print(text, file=sys.stderr)
        print(f"check-include-directions: {len(lines)} include(s) or link(s) against the layers", file=sys.stderr)
        return 1
    print("check-include-directions: every include and link goes the allowed way")
    return 0


def natural(where):
    parts = where.split(":")
    return int(parts[1]) if len(parts) > 1 and parts[1].isdigit() else 0


def cycles(graph):
    """For each arrow that lies on a cycle, the shortest such cycle, as the list of its folders starting
    with the arrow's own two."""
    found = []
    for a in sorted(graph):
        for b in sorted(graph[a]):
            # The shortest way from b back to a, breadth first.
            previous, frontier = {b: None}, [b]
            while frontier and a not in previous:
                following = []
                for v in frontier:
                    for w in sorted(graph.get(v, ())):
                        if w not in previous:
                            previous[w] = v
                            following.append(w)
                frontier = following
            if a not in previous:
                continue
            path, v = [], previous[a]
            while v is not None:
                path.append(v)
                v = previous[v]
            found.append([a] + list(reversed(path)))
    return found


sys.exit(main(sys.argv[1]))
PYTHON
