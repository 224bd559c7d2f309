#!/bin/sh
# language_choice_test.sh PROGRAM: the program answers a line for each line read, with the installed pairs'
# sources, and refuses to run without a target.
set -u
program=$1
answers=$(printf '%s\n' "Nous allons visiter le musée avec nos enfants demain matin." "delta four" \
  "mike mike sierra quebec golf india charlie" "" | "$program" --target en | tr '\n' ' ')
[ "$answers" = "fr - - - " ] || { echo "target en: got '$answers'"; exit 1; }
answers=$(printf '%s\n' "Good night, my friends." "Ми підемо до магазину завтра вранці з дітьми." |
  "$program" --target es | tr '\n' ' ')
[ "$answers" = "en - " ] || { echo "target es: got '$answers'"; exit 1; }
if "$program" </dev/null >/dev/null 2>&1; then
  echo "ran without a target"
  exit 1
fi
exit 0
