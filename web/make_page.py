#!/usr/bin/env python3
"""Makes qbv.html, one page with everything inside: the viewer, the core, the worker's and the
page's scripts, and the licences of what it carries."""
import argparse
import html
import os
import re


# What a minifier leaves in place of the comments it moved to a file of their own (the makers'
# names and licences), a file the page does not carry.
MOVED_COMMENTS = re.compile(r'/\*! For license information please see ([\w.-]+) \*/')


def script_text(path):
    """A script as a script element holds it: it may not end the element early. Comments moved
    out of it are put back in their place, so that the page points to no file."""
    with open(path, encoding='utf-8') as f:
        text = f.read()

    def moved_back(pointer):
        moved = os.path.join(os.path.dirname(path), pointer.group(1))
        if not os.path.isfile(moved):
            raise SystemExit(f'make_page: {path} points to {pointer.group(1)}, which is not '
                             f'beside it')
        with open(moved, encoding='utf-8') as f:
            return f.read().strip()
    text = MOVED_COMMENTS.sub(moved_back, text)
    if re.search(r'</script|<!--', text, re.IGNORECASE):
        raise SystemExit(f'make_page: {path} holds text that would end its script element')
    return text


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('--template', required=True)
    parser.add_argument('--viewer', required=True)
    parser.add_argument('--core', required=True)
    parser.add_argument('--worker', required=True)
    parser.add_argument('--page', required=True)
    parser.add_argument('--banner-line', required=True)
    parser.add_argument('--draw-limit', required=True)
    parser.add_argument('--download-limit', required=True)
    parser.add_argument('--build-limit', required=True)
    parser.add_argument('--fractional-download-limit', required=True)
    parser.add_argument('--licence', action='append', default=[],
                        help='TITLE=FILE, shipped in the page')
    parser.add_argument('--output', required=True)
    args = parser.parse_args()

    licences = []
    for item in args.licence:
        title, path = item.split('=', 1)
        with open(path, encoding='utf-8') as f:
            licences.append(f'{title}\n\n{f.read().strip()}\n')
    values = {
        'VIEWER_SCRIPT': script_text(args.viewer),
        'CORE_SCRIPT': script_text(args.core),
        'WORKER_SCRIPT': script_text(args.worker),
        'PAGE_SCRIPT': script_text(args.page),
        'BANNER_LINE': html.escape(args.banner_line),
        'DRAW_LIMIT': args.draw_limit,
        'DOWNLOAD_LIMIT': args.download_limit,
        'BUILD_LIMIT': args.build_limit,
        'FRACTIONAL_DOWNLOAD_LIMIT': args.fractional_download_limit,
        'LICENCES': html.escape('\n\n'.join(licences)),
    }
    with open(args.template, encoding='utf-8') as f:
        template = f.read()
    page = re.sub(r'@([A-Z_]+)@', lambda m: values[m.group(1)], template)
    with open(args.output, 'w', encoding='utf-8', newline='\n') as f:
        f.write(page)


if __name__ == '__main__':
    main()
