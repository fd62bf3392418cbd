// The main window's move of old rows to the archive.
#include "ui/Main_Unit.h"
#include "ui/Main_Unit_Interne.h"

#include "common/Fontions_Procedures_Unit.h"
#include "data/Connexions_Unit.h"
#include "data/Procedures_SQL.h"
#include "data/Archive_Transferts.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

void TMain_Form::Archiver_Operations_Anciennes()
{
    // Rows dated before the day three days ago move to the archive, in one unit of work.
    // A row is copied unless an identical row stands in the archive, and deleted only
    // when one does: an archive taken over from an older installation may hold the same
    // number with other content, and that row must not be lost. A connection that a drop
    // cut fails the rest of the unit and nothing of it stays (no reconnection inside it).
    const QDate Jour_Limite = QDate::currentDate().addDays(-3);
    const QString Limite = Convertir_Date_SQL(Jour_Limite.toString(QStringLiteral("dd/MM/yyyy")));
    QString Erreur;
    int Deplacees = 0;
    bool Copie = false, Coupee = false;
    try {
        TUnite_Travail Unite(Connexion_Zeos());
        QSqlDatabase Db = Unite.Base();
        QSqlQuery Q(Db);
        // Old rows that stand identical in the archive already go first, each looked up
        // there by its number, so that the cost follows the rows moved, not the archive's
        // size. The old rows left have no identical row there: each is copied, then deleted
        // as it now stands in the archive. In the server's repeatable-read unit the copy
        // locks the rows it reads and the range between them until the end, so the last
        // delete takes exactly the rows copied.
        const auto Executer = [&](const QString &Sql) {
            if (!Q.exec(Sql))
                Erreur = Q.lastError().text();
            return Erreur.isEmpty();
        };
        // The table's columns, asked of the server only when the archive may hold old rows.
        const auto Retirer = [&Db, &Limite] {
            QStringList Identique{QStringLiteral("a.Transfert_ID=t.Transfert_ID")};
            const QSqlRecord Colonnes = Db.record(QStringLiteral("transfert_table"));
            for (int I = 0; I < Colonnes.count(); ++I)
                Identique << QStringLiteral("a.`%1`<=>t.`%1`").arg(Colonnes.fieldName(I));
            return QStringLiteral("delete t from transfert_table t straight_join transfert_archive_table a on %2 where t.date<%1")
                .arg(Limite, Identique.join(QStringLiteral(" and ")));
        };
        int Deja = 0;
        // No number of the archive among the old rows' numbers: none stands there already.
        bool Chevauchement = true;
        try {
            Chevauchement = Archive_Tient_Numeros_Avant(Db, Jour_Limite);
        } catch (const Erreur_Connexion_BDD &) {
            throw;
        } catch (const Erreur_Telvane &E) {
            Erreur = E.Message();
        }
        if (Erreur.isEmpty() && (!Chevauchement || Executer(Retirer()))) {
            Deja = Chevauchement ? Q.numRowsAffected() : 0;
            // A refused copy is the archive's fault; the refused deletes, the table's.
            Copie = Executer(QStringLiteral("insert into transfert_archive_table select t.* from transfert_table t "
                                            "where t.date<%1").arg(Limite));
            if (Copie && Executer(QStringLiteral("delete from transfert_table where date<%1").arg(Limite))) {
                Deplacees = Deja + Q.numRowsAffected();
                Unite.Valider();
            }
        } else {
            Copie = true;
        }
    } catch (const Erreur_Connexion_BDD &E) {
        Erreur = E.Message();
        Coupee = true;
    }
    if (!Erreur.isEmpty()) {
        if (!Coupee) {
            try {
                Executer_SQL(Copie ? QStringLiteral("Repair Table transfert_table")
                                   : QStringLiteral("Repair Table transfert_archive_table"));
            } catch (const std::exception &) {
            }
        }
        // Nothing moved; the next activation tries again.
        Ecrire_Journal_Programme(QStringLiteral("Archivage des opérations anciennes échoué : ") + Erreur.trimmed());
        return;
    }
    // A list read with the moved rows would still show them; a day's list after the limit
    // holds none of them.
    const QDate Jour_Charge = Main_Interne::Jour_De_La_Condition(FCondition_Chargee);
    const bool Concernee = !Jour_Charge.isValid() || Jour_Charge < QDate::currentDate().addDays(-3);
    if (Deplacees > 0 && Transfert->Actif() && !FSql_Courant_Tout && Concernee) {
        const QString Filtre = Transfert->Filtre();
        if (FCondition_Chargee.Sql.isEmpty())
            Ouvrir_Transfert(TransfertSQL);
        else
            Ouvrir_Transfert_Condition(FCondition_Chargee);
        Filtrer_Transfert(Filtre, FCondition_SQL);
    }
}
