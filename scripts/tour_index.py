#!/usr/bin/env python3
"""Writes the index pages of the demo tour's screenshots.

usage: tour_index.py SCENARIO SHOTS_DIR

SHOTS_DIR holds the phone tour's screenshots, and the tablet and iPhone tours' in the subfolders
"tablet" and "iphone" when they were played. Each folder that holds screenshots gets an index.html
that shows them in the scenario's order under their step names (the comment after each `shot`
line), with links to the other profiles' pages. Plain static HTML with relative image paths, so the
folder can be opened from disk or copied anywhere.
"""

import html
import os
import re
import sys

# Folder of each profile's tour, relative to SHOTS_DIR.
PROFILES = [("phone", "."), ("tablet", "tablet"), ("iphone", "iphone")]
LABELS = {"phone": "Android phone", "tablet": "Android tablet", "iphone": "iPhone"}

SHOT_LINE = re.compile(r'^\s*shot\s+(?:"((?:[^"\\]|\\.)*)"|(\S+))\s*(?:#\s*(.*?))?\s*$')


def tour_steps(scenario_path):
    """The (file, step name) of every `shot` line of the scenario, in order."""
    steps = []
    with open(scenario_path, encoding="utf-8") as f:
        for line in f:
            m = SHOT_LINE.match(line)
            if not m:
                continue
            name = m.group(1) if m.group(1) is not None else m.group(2)
            name = re.sub(r"\\(.)", r"\1", name)
            step = m.group(3) or os.path.splitext(name)[0]
            steps.append((name, step))
    return steps


def failed_shots(folder):
    """Screens the tour left where a step failed (failed-line-N.png), in line order."""
    found = []
    for entry in os.listdir(folder):
        m = re.fullmatch(r"failed-line-(\d+)\.png", entry)
        if m:
            found.append((int(m.group(1)), entry))
    return [entry for _, entry in sorted(found)]


def has_shots(folder, steps):
    return os.path.isdir(folder) and (any(os.path.isfile(os.path.join(folder, name)) for name, _ in steps)
                                       or bool(failed_shots(folder)))


def page(profile, folder, root, steps, present):
    here = os.path.join(root, folder)
    links = []
    for other, other_folder in PROFILES:
        label = html.escape(LABELS[other])
        if other == profile:
            links.append(f"<b>{label}</b>")
        elif other in present:
            href = os.path.relpath(os.path.join(root, other_folder, "index.html"), here)
            links.append(f'<a href="{html.escape(href)}">{label}</a>')
    taken = sum(1 for name, _ in steps if os.path.isfile(os.path.join(here, name)))
    out = [
        "<!DOCTYPE html>",
        '<html lang="en">',
        "<head>",
        '<meta charset="utf-8">',
        f"<title>Velmora demo tour: {html.escape(LABELS[profile])}</title>",
        "<style>",
        "body { font-family: sans-serif; margin: 1.5em; background: #f4f4f4; color: #222; }",
        "nav { margin-bottom: 1em; }",
        "ol { list-style: none; padding: 0; display: flex; flex-wrap: wrap; gap: 1.5em; }",
        "li { background: #fff; padding: 0.6em; border: 1px solid #ccc; width: 340px; }",
        "li img { width: 100%; height: auto; border: 1px solid #ddd; display: block; }",
        "li p { margin: 0 0 0.5em 0; }",
        ".missing { color: #a00; }",
        "</style>",
        "</head>",
        "<body>",
        f"<h1>Velmora demo tour: {html.escape(LABELS[profile])}</h1>",
        f"<nav>Profiles: {' | '.join(links)}</nav>",
        f"<p>{taken} of {len(steps)} steps, in the order the tour walks them. "
        "Open a screenshot for its full size.</p>",
        "<ol>",
    ]
    for n, (name, step) in enumerate(steps, 1):
        title = f"{n}. {html.escape(step)}"
        if os.path.isfile(os.path.join(here, name)):
            src = html.escape(name)
            out.append(f'<li id="step-{n}"><p>{title}</p>'
                       f'<a href="{src}"><img src="{src}" alt="{html.escape(step)}" loading="lazy"></a></li>')
        else:
            out.append(f'<li id="step-{n}"><p>{title}</p>'
                       '<p class="missing">Not taken: the tour stopped before this step.</p></li>')
    for name in failed_shots(here):
        src = html.escape(name)
        out.append(f'<li><p class="missing">The screen where the tour stopped ({src})</p>'
                   f'<a href="{src}"><img src="{src}" alt="the failed step"></a></li>')
    out += ["</ol>", "</body>", "</html>", ""]
    return "\n".join(out)


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    scenario, root = argv[1], argv[2]
    steps = tour_steps(scenario)
    if not steps:
        print(f"tour_index: {scenario} has no shot lines", file=sys.stderr)
        return 1
    present = [p for p, folder in PROFILES if has_shots(os.path.join(root, folder), steps)]
    for profile, folder in PROFILES:
        if profile in present:
            with open(os.path.join(root, folder, "index.html"), "w", encoding="utf-8") as f:
                f.write(page(profile, folder, root, steps, present))
    if "phone" not in present and present:
        # Only other profiles were played: the top page leads to them.
        links = "".join(f'<li><a href="{html.escape(folder)}/index.html">{html.escape(LABELS[p])}</a></li>'
                        for p, folder in PROFILES if p in present)
        with open(os.path.join(root, "index.html"), "w", encoding="utf-8") as f:
            f.write('<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n'
                    "<title>Velmora demo tour</title>\n</head>\n<body>\n<h1>Velmora demo tour</h1>\n"
                    f"<p>The phone tour was not played; the profiles that were:</p>\n<ul>{links}</ul>\n"
                    "</body>\n</html>\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
