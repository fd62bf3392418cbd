#pragma once
// The shared procedures of the system, one header; the code is spread over
// Fontions_Procedures_Unit_<Topic>.cpp files.

#include "common/Erreur.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// ---------------------------------------------------------------------------
// Program folder, files, sounds, processes and system procedures
// (Fontions_Procedures_Unit_Systeme.cpp)
// ---------------------------------------------------------------------------

// Folder of the running executable, with its trailing "/".
QString Repertoire_Application();
// Work folder of the software update: program folder + "UpDateTemp/".
QString UpDateTemp();

// Processes by name ("mysqld.exe" and "mysqld" name the same process here).
bool Est_Processus_Lance(const QString &NomExe);
bool Terminer_Processus(const QString &NomExe);

// Whole seconds from A to B (negative when B is earlier), fraction dropped.
int Calculer_Ecart_Secondes(const QDateTime &A, const QDateTime &B);

int Lire_Latence_Mobilis();
void Enregistrer_Latence_Mobilis();

QString Get_Chemin_PC_Suite();
void Lancer_PC_Suite();

void Jouer_Son(const QString &Nom);

// The date-time of 0 of the original platform (30/12/1899), which a file that
// cannot be opened gives.
QDateTime Date_Zero();
QDateTime Get_Date_Fichier(const QString &Chemin);

// The delete and move procedures act only inside the program folder: an empty path
// or one outside it is refused and nothing on disk is touched.
void Supprimer_Dossier(const QString &Dossier);
void Supprimer_Fichier(const QString &Chemin);
// Raises Erreur_Telvane with the folder's path when it can be neither found nor made.
void Creer_Dossier(const QString &Dossier);
bool Deplacer_Fichier(const QString &Source, const QString &Cible);
void Deplacer_Fichiers_Dossier(const QString &Source, const QString &Cible, const QString &Exclus);

bool Verifier_Connexion_Internet();

// Fills Liste with the COM names ("COM3") of the working modems.
void Lister_Modems(QStringList &Liste);
