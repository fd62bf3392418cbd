#include "app/Telvane_Unit.h"

#include "common/Dialogues_Unit.h"
#include "common/Fontions_Procedures_Unit.h"
#include "common/Parametres_Unit.h"

#include <QApplication>
#include <QDir>

int Demarrer_Telvane(int argc, char *argv[])
{
    QApplication App(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Telvane"));
    // The program runs with its own folder as working folder.
    QDir::setCurrent(Repertoire_Application());

    Supprimer_Dossier(UpDateTemp());
    Supprimer_Fichier(Repertoire_Application() + QStringLiteral("notepad.exe"));
    try {
        Creer_Dossier(Repertoire_Application() + QStringLiteral("Log"));
    } catch (const Erreur_Telvane &E) {
        Afficher_Erreur(E.Message());
        return 1;
    }
    Lire_Role_Poste(Le_Poste_Est_Serveur, Server_Adress);
    return 0;
}
