#pragma once
// The program folder: the folder of the running executable, with a trailing "/".
// Tests may point it elsewhere.

#include <QString>

QString Repertoire_Programme();
void Definir_Repertoire_Programme(const QString &Repertoire);
