#pragma once
// Schema migrations of the server post. Each migration is a list of statements;
// whether it ran is recorded in the workstation's Parametre.ini, one key per migration.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct Migration {
    QString Nom;
    QStringList Lignes;
    // Run in place of Lignes when set: statements that depend on what the database holds.
    // Raises on the first failure.
    std::function<void()> Procedure = {};
    // The program's own migrations hold whole or are tried again: recorded only when every
    // statement held. The installed ones skip a failing line and are recorded all the same.
    bool Entiere = false;
};

// The migrations, in order of application.
const std::vector<Migration> &Migrations();

class TCreation_BDD_Form {
public:
    // Applies one migration unless its key says it ran. Each line runs on its own and
    // a failing line is skipped; the migration is recorded as applied unless the server
    // could not be reached, so that it runs again next time. A whole one (Entiere) stops
    // at its first failing statement, is logged, not recorded, and runs again next time.
    // True when recorded.
    bool Effecture_MAJ(const Migration &M);
};

// Applies the pending migrations; nothing on a workstation that is not the server post.
// A migration that is not recorded stops those after it (they may build on it).
void Executer_Les_MAJ();

// The migrations of the program's own that failed at the last Executer_Les_MAJ, each as
// "name : the server's message"; the administrator is told of them at sign-in.
QStringList Migrations_Echouees();
