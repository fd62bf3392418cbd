// Makes the update archive (Update.z) of a release folder: every file below it, with its
// sub-folder, in the archive's own layout. Sign it afterwards (scripts/signer-mise-a-jour).
#include "common/Archive_Mise_A_Jour.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

// Walks every regular file below the release folder given as first argument, sub-folders included,
// and reads each one whole into a Membre_Archive. Nom is the file name and Dossier its path
// relative to the folder, left empty for top-level files, where QFileInfo gives ".". The members
// go to Ecrire_Archive_Mise_A_Jour in iteration order, and the result replaces the second
// argument's file. Returns 2 on a wrong argument count, 1 when a file cannot be read or the output
// cannot be opened or written, and 0 otherwise.
int main(int argc, char *argv[])
{
    QCoreApplication App(argc, argv);
    const QStringList A = App.arguments();
    if (A.size() != 3) {
        std::fprintf(stderr, "usage: Creer_Mise_A_Jour <release folder> <Update.z>\n");
        return 2;
    }
    const QDir Racine(A.at(1));
    QList<Membre_Archive> Membres;
    QDirIterator It(Racine.absolutePath(), QDir::Files, QDirIterator::Subdirectories);
    while (It.hasNext()) {
        const QString Chemin = It.next();
        QFile F(Chemin);
        if (!F.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(Chemin));
            return 1;
        }
        Membre_Archive M;
        const QString Relatif = Racine.relativeFilePath(Chemin);
        M.Nom = QFileInfo(Relatif).fileName();
        M.Dossier = QFileInfo(Relatif).path() == QLatin1String(".") ? QString() : QFileInfo(Relatif).path();
        M.Contenu = F.readAll();
        Membres << M;
    }
    QFile Sortie(A.at(2));
    if (!Sortie.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || Sortie.write(Ecrire_Archive_Mise_A_Jour(Membres)) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(A.at(2)));
        return 1;
    }
    return 0;
}
