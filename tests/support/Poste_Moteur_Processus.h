#pragma once
// The engine pilot (tests/pilotes/Poste_Moteur.cpp) started as a process of its own, so
// that a test can kill it as a power cut would.

#include "Environnement_Test.h"

#include <QProcess>
#include <QStringList>

// Its lines on the modems linked in the ports folder of Dossier; Arguments are the pilot's
// own (--base, --socket, --operateur...). False, with why in Erreur, when it did not start.
inline bool Lancer_Poste_Moteur(QProcess &P, const Dossier_Programme_Temporaire &Dossier, const QStringList &Arguments,
                                QString &Erreur)
{
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert(QStringLiteral("TELVANE_PORTS_DIR"), Dossier.Chemin() + QStringLiteral("ports"));
    P.setProcessEnvironment(Env);
    P.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    P.start(QStringLiteral(TELVANE_POSTE_MOTEUR), Arguments);
    if (P.waitForStarted(10000))
        return true;
    Erreur = P.errorString();
    return false;
}
