#!/usr/bin/env python3
"""Writes data/engine/postgres/LibPqOnDemand.cpp from libpq-fe.h: every
function the header declares, defined to call the library's own, loaded at
the first call. Run by hand when the header gains functions:
  scripts/make-libpq-on-demand.py /usr/include/postgresql/libpq-fe.h > data/engine/postgres/LibPqOnDemand.cpp
"""
import re
import sys

HEAD = '''// Generated from libpq-fe.h by scripts/make-libpq-on-demand.py: every
// function of the PostgreSQL client library, defined here to call the
// library's own, which is loaded the first time any of them is called
// (LibPqLoader.h). Regenerate it when the library's header gains functions.
#include <libpq-fe.h>

#include "data/engine/postgres/LibPqLoader.h"

namespace {

template <class Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(data::engine::postgres::LibPqFunction(name));
}

}  // namespace

extern "C" {
'''


def main(header):
    text = re.sub(r'/\*.*?\*/', '', open(header).read(), flags=re.S)
    out = [HEAD]
    for decl in re.findall(r'\bextern\s+(?!"C")([^;{}#]*?\))\s*;', text, flags=re.S):
        decl = ' '.join(decl.split())
        m = re.match(r'(.*?)\b(\w+)\s*\((.*)\)$', decl)
        if not m or '(' in m.group(3) or '...' in m.group(3):
            sys.exit('cannot forward: ' + decl)
        ret, name, args = m.group(1).strip(), m.group(2), m.group(3).strip()
        names = [] if args in ('', 'void') else [re.search(r'(\w+)\s*(\[\s*\])?$', a.strip()).group(1) for a in args.split(',')]
        result = '' if ret == 'void' else 'return '
        out.append(f'\n{ret} {name}({args}) {{\n'
                   f'  static const auto real = Real<decltype(&::{name})>("{name}");\n'
                   f'  {result}real({", ".join(names)});\n}}\n')
    out.append('\n}  // extern "C"\n')
    sys.stdout.write(''.join(out))


main(sys.argv[1] if len(sys.argv) > 1 else '/usr/include/postgresql/libpq-fe.h')
