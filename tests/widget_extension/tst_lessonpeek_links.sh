#!/usr/bin/env bash
# The LessonPeek plug-in stands apart from the App library: it needs no libApp, and every symbol
# it defines in the app's namespace belongs to the extension itself, the App Group store, the
# countdown wording it shares with the app, the widget framework's stand-in or the QML engines'
# local-only network that both sides use. A link to App or to any of App's libraries (the campus,
# sign-in, service-operations or core code) shows up as a library it needs or as their symbols.
set -euo pipefail
plugin=$1

needed=$(readelf -d "$plugin" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p')
if grep -E '^libApp\.|^libqihe' <<<"$needed"; then
  echo "LessonPeek needs the App library or one of its parts" >&2
  exit 1
fi
if grep -vE '^(libQt6[A-Za-z]*\.so|libstdc\+\+|libm\.|libgcc_s|libc\.|libasan|libubsan|libGL|libOpenGL|libGLX|libEGL)' <<<"$needed"; then
  echo "LessonPeek needs a library beyond Qt and the system's own" >&2
  exit 1
fi

foreign=$(nm -C --defined-only "$plugin" | grep -E ' qihe::' \
  | grep -vE ' (typeinfo (name )?for |vtable for |guard variable for )?qihe::(lessonpeek|app_group|countdown|widgetkit|build|local_only)::' || true)
if [ -n "$foreign" ]; then
  echo "LessonPeek holds code of the App library:" >&2
  head -20 <<<"$foreign" >&2
  exit 1
fi
echo "LessonPeek links Qt, nlohmann and its own libraries only"
