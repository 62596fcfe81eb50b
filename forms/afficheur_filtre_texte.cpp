/*
 * Writes the document line by line to a stream through imprime_ligne, which keeps ordinary lines
 * with their '#' separators and replaces each markup line.
 */
#include "afficheur.h"

OFD_afficheur_filtre_texte::OFD_afficheur_filtre_texte(std::string* lines, int count)
    : line_count(count), lines(lines) {}

int OFD_afficheur_filtre_texte::typeligne(const std::string& line) const {
  return afficheur_markup::line_kind(line);
}

void OFD_afficheur_filtre_texte::imprime(std::ostream& out) {
  for (int i = 0; i < line_count; ++i) imprime_ligne(out, lines[i]);
}

void OFD_afficheur_filtre_texte::imprime_ligne(std::ostream& out, const std::string& line) {
  // A line shorter than two characters is ordinary, even a lone '#'.
  if (typeligne(line) == afficheur_markup::ordinary)
    out << line << '\n';
  else
    out << std::string(55, '-') << '\n';
}
