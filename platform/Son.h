#pragma once
// Event sounds through Qt Multimedia: played asynchronously, a new sound cuts the one
// playing, silent when the machine has no sound output. Tests may replace the player.

#include <QString>
#include <functional>

// Plays a WAV file; a missing file gives the system's default sound (a beep).
void Jouer_Fichier_Son(const QString &Chemin);

// Replaces the player (tests); an empty function restores Qt Multimedia.
void Definir_Lecteur_Son(std::function<void(const QString &Chemin)> Lecteur);
