/*
 * Runs SQL statements on Qt database connections and turns driver errors into the system's
 * exceptions. Every run goes through one private path that opens the connection, binds the values
 * by position and maps a failure through Lever. The kept-statement form adds a cache of prepared
 * queries for each connection name, checked against the MySQL client handle and the server thread
 * id. A witness callback, set once, is told of each statement run on the main thread. Around these
 * sit a script splitter, small query helpers on the statement connection chosen by name, literal
 * converters and list reload helpers.
 */
#include "data/Procedures_SQL.h"

#include "data/Connexions_Unit.h"
#include "data/Jeu_Donnees.h"

#include <QLineEdit>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlDriver>
#include <QThread>
#include <QVariant>

#include <mysql.h>

namespace {
// The name is held in a function-local static: it starts as Nom_ZConnection, and
// Definir_Connexion_Zeos changes it for every later caller.
QString &Nom_Zeos()
{
    static QString N = Nom_ZConnection;
    return N;
}

// MySQL client error codes of an unreachable server or a lost connection.
bool Est_Erreur_Connexion(const QSqlError &E)
{
    static const QStringList Codes{QStringLiteral("2002"), QStringLiteral("2003"), QStringLiteral("2005"),
                                   QStringLiteral("2006"), QStringLiteral("2013"), QStringLiteral("2055")};
    return E.type() == QSqlError::ConnectionError || Codes.contains(E.nativeErrorCode());
}

// The column a value was refused for: "Data too long for column 'Nom' at row 1".
QString Colonne_Refusee(const QString &Message)
{
    static const QRegularExpression Colonne(QStringLiteral("column '([^']*)'"));
    const QRegularExpressionMatch M = Colonne.match(Message);
    return M.hasMatch() ? M.captured(1) : QStringLiteral("?");
}

[[noreturn]] void Lever(const QSqlError &E)
{
    // The server's own text is preferred; the driver's text is used only when the server gave
    // none.
    const QString Message = E.databaseText().isEmpty() ? E.text() : E.databaseText();
    // Connection errors are tested first, so a lost connection raises Erreur_Connexion_BDD
    // whatever its code.
    if (Est_Erreur_Connexion(E))
        throw Erreur_Connexion_BDD(Message);
    const QString Code = E.nativeErrorCode();
    // Code 1062 raises Erreur_Cle_Prise, a class of its own that callers can catch apart from
    // other errors.
    if (Code == QLatin1String("1062"))
        throw Erreur_Cle_Prise(Message);
    // The server is strict: a value that does not fit its column is refused whole.
    if (Code == QLatin1String("1406"))
        throw Erreur_Telvane(QStringLiteral("Texte trop long pour le champ « %1 » : rien n'a été enregistré.")
                                 .arg(Colonne_Refusee(Message)));
    // These four codes share the "value refused" message, which names the column taken from the
    // server text, or "?" when the text names none.
    if (Code == QLatin1String("1264") || Code == QLatin1String("1265") || Code == QLatin1String("1292")
        || Code == QLatin1String("1366"))
        throw Erreur_Telvane(QStringLiteral("Valeur refusée pour le champ « %1 » : rien n'a été enregistré.")
                                 .arg(Colonne_Refusee(Message)));
    throw Erreur_Telvane(Message);
}

// A text bound is never NULL: a null QString is the empty text, as the system's texts
// always were. NULL is bound with an empty QVariant, or a NULL read from the database
// (a null variant of its type) written back.
QVariant Valeur_Liee(const QVariant &V)
{
    if (V.metaType().id() == QMetaType::QString && !V.isNull() && V.toString().isNull())
        return QString(QLatin1String(""));
    return V;
}

QSqlDatabase Ouverte(QSqlDatabase Db)
{
    // An open connection is returned as it is; a closed one is opened here, and a failure raises
    // Erreur_Connexion_BDD with the driver's text.
    if (!Db.isOpen() && !Db.open())
        throw Erreur_Connexion_BDD(Db.lastError().text());
    return Db;
}

std::function<void(const Requete_Executee &)> &Temoin()
{
    // An empty std::function, the state until Definir_Temoin_Requetes is called, makes Temoigner
    // do nothing.
    static std::function<void(const Requete_Executee &)> T;
    return T;
}

void Temoigner(const QSqlDatabase &Db, const QString &SQL, const QVariantList &Valeurs, bool Gardee)
{
    // The witness is the main thread's: a thread of its own (the footer's sums) runs its
    // statements unseen, and never meets the witness while it is changed.
    const QCoreApplication *Application = QCoreApplication::instance();
    // With no application object there is no main thread to compare with, and the witness is told.
    if (Application && QThread::currentThread() != Application->thread())
        return;
    // The witness is told before the statement runs, so it also hears of statements that then
    // fail.
    if (Temoin())
        Temoin()({Db.connectionName(), SQL, Valeurs, Gardee});
}

QSqlQuery Executer_Sans_Temoin(QSqlDatabase Db, const QString &SQL, const QVariantList &Valeurs)
{
    QSqlQuery Q(Ouverte(Db));
    Q.setForwardOnly(true);
    bool Ok;
    // Without values the text is run directly, with no prepare step.
    if (Valeurs.isEmpty()) {
        Ok = Q.exec(SQL);
    } else {
        Ok = Q.prepare(SQL);
        for (const QVariant &V : Valeurs)
            Q.addBindValue(Valeur_Liee(V));
        // A failed prepare skips exec, and the prepare's own error is the one raised.
        Ok = Ok && Q.exec();
    }
    if (!Ok)
        Lever(Q.lastError());
    return Q;
}

} // namespace

void Definir_Temoin_Requetes(std::function<void(const Requete_Executee &)> T) { Temoin() = std::move(T); }

QSqlQuery Executer_Requete_SQL(QSqlDatabase Db, const QString &SQL, const QVariantList &Valeurs)
{
    Temoigner(Db, SQL, Valeurs, false);
    return Executer_Sans_Temoin(Db, SQL, Valeurs);
}

namespace {

// The statements kept for one connection, with the client connection they were prepared
// on: a connection closed and opened again (a drop, a new server) has another handle or
// another server thread, and its statements are prepared anew.
struct Requetes_Connexion {
    const void *Poignee = nullptr;
    unsigned long Fil = 0;
    QHash<QString, QSqlQuery> Requetes;
};

QHash<QString, Requetes_Connexion> &Requetes_Gardees()
{
    static QHash<QString, Requetes_Connexion> R;
    return R;
}

} // namespace

QSqlQuery Executer_Requete_Preparee(QSqlDatabase Db, const QString &SQL, const QVariantList &Valeurs)
{
    // The connection is opened first, so that the handle and thread id read below come from an
    // open connection.
    Ouverte(Db);
    MYSQL *Poignee = static_cast<MYSQL *>(Poignee_Client(Db));
    Temoigner(Db, SQL, Valeurs, Poignee != nullptr);
    // With no client handle nothing is kept: the statement runs as in Executer_Requete_SQL, and
    // the witness was told Gardee false.
    if (!Poignee)
        return Executer_Sans_Temoin(Db, SQL, Valeurs);
    const unsigned long Fil = mysql_thread_id(Poignee);
    Requetes_Connexion &Gardees = Requetes_Gardees()[Db.connectionName()];
    // A different handle or server thread id means the connection was opened anew, so every
    // statement kept for it is dropped before any reuse.
    if (Gardees.Poignee != Poignee || Gardees.Fil != Fil) {
        Gardees.Requetes.clear();
        Gardees.Poignee = Poignee;
        Gardees.Fil = Fil;
    }
    auto It = Gardees.Requetes.find(SQL);
    if (It == Gardees.Requetes.end()) {
        QSqlQuery Q(Db);
        Q.setForwardOnly(true);
        if (!Q.prepare(SQL))
            Lever(Q.lastError());
        // Statements are keyed by their exact SQL text, so texts that differ only in spacing are
        // prepared and kept apart.
        It = Gardees.Requetes.insert(SQL, Q);
    }
    QSqlQuery &Q = It.value();
    for (int i = 0; i < Valeurs.size(); ++i)
        Q.bindValue(i, Valeur_Liee(Valeurs.at(i)));
    if (!Q.exec()) {
        // Prepared anew next time: the statement may have been the fault (a table altered).
        const QSqlError E = Q.lastError();
        Gardees.Requetes.erase(It);
        Lever(E);
    }
    return Q;
}

// Only the cache of that name is dropped; on its next use, that connection prepares its statements
// again.
void Oublier_Requetes_Preparees(const QString &Nom_Connexion) { Requetes_Gardees().remove(Nom_Connexion); }

namespace {

bool A_Une_Ligne(QSqlDatabase Db, const QString &SQL, const QVariantList &Valeurs)
{
    QSqlQuery Q = Executer_Requete_SQL(Db, SQL, Valeurs);
    // Returns true when the result has at least one row; the rows themselves are not read.
    return Q.next();
}
} // namespace

QSqlDatabase Connexion_Zeos()
{
    // The default name goes through ZConnection(); any other name is looked up without opening and
    // passed to Rouvrir_Si_Perdue before use.
    if (Nom_Zeos() == Nom_ZConnection)
        return ZConnection();
    QSqlDatabase Db = QSqlDatabase::database(Nom_Zeos(), false);
    Rouvrir_Si_Perdue(Db);
    return Db;
}

void Definir_Connexion_Zeos(const QString &Nom_Connexion) { Nom_Zeos() = Nom_Connexion; }

QStringList Decouper_Script_SQL(const QString &Script)
{
    QStringList Instructions;
    QString Courante;
    QChar Guillemet; // the quote we are inside, or null
    // Characters inside comments are dropped; characters inside quotes are copied and never end a
    // statement.
    enum { Code, Ligne_Commentaire, Bloc_Commentaire } Etat = Code;
    for (int i = 0; i < Script.size(); ++i) {
        const QChar C = Script.at(i);
        const QChar Suivant = i + 1 < Script.size() ? Script.at(i + 1) : QChar();
        if (Etat == Ligne_Commentaire) {
            if (C == u'\n')
                Etat = Code;
            continue;
        }
        if (Etat == Bloc_Commentaire) {
            if (C == u'*' && Suivant == u'/') {
                Etat = Code;
                ++i;
            }
            continue;
        }
        if (!Guillemet.isNull()) {
            Courante += C;
            // In 'it''s', the second quote closes the text and the third opens it again; both are
            // copied, so the whole literal stays one piece.
            if (C == Guillemet)
                Guillemet = QChar(); // a doubled quote closes and reopens at once
            continue;
        }
        if (C == u'\'' || C == u'"' || C == u'`') {
            Guillemet = C;
            Courante += C;
        } else if (C == u'#' || (C == u'-' && Suivant == u'-' && (i + 2 >= Script.size() || Script.at(i + 2).isSpace()))) {
            Etat = Ligne_Commentaire;
        } else if (C == u'/' && Suivant == u'*') {
            Etat = Bloc_Commentaire;
            ++i;
        } else if (C == u';') {
            // Empty statements such as ";;" are skipped, and each kept one is trimmed: "SELECT 1;
            // -- x\nSELECT ';'" gives "SELECT 1" and "SELECT ';'".
            if (!Courante.trimmed().isEmpty())
                Instructions << Courante.trimmed();
            Courante.clear();
        } else {
            Courante += C;
        }
    }
    // The last statement needs no closing ";".
    if (!Courante.trimmed().isEmpty())
        Instructions << Courante.trimmed();
    return Instructions;
}

void Executer_SQL(const QString &SQL)
{
    if (SQL.trimmed().isEmpty())
        return;
    // Connexion_Zeos() is asked again for each statement.
    for (const QString &Instruction : Decouper_Script_SQL(SQL))
        Executer_Requete_SQL(Connexion_Zeos(), Instruction, {});
}

void Executer_SQL(const QString &SQL, const QVariantList &Valeurs)
{
    if (SQL.trimmed().isEmpty())
        return;
    // The text is not split: it must be one statement, whose "?" placeholders match Valeurs.
    Executer_Requete_SQL(Connexion_Zeos(), SQL, Valeurs);
}

void Executer_Script_SQL(const QStringList &Lignes)
{
    if (Lignes.isEmpty())
        return;
    // The lines are joined with line breaks, so a "--" or "#" comment in one line ends at that
    // line.
    Executer_SQL(Lignes.join(u'\n'));
}

void Executer_Fichier_SQL(const QString &Chemin)
{
    QFile Fichier(Chemin);
    if (!Fichier.open(QIODevice::ReadOnly))
        throw Erreur_Telvane(Chemin);
    for (const QString &Instruction : Decouper_Script_SQL(QString::fromUtf8(Fichier.readAll()))) {
        try {
            // Each statement's Erreur_Telvane is swallowed, and Erreur_Connexion_BDD derives from
            // it, so even a lost connection lets the loop go on to the next statement.
            Executer_Requete_SQL(Connexion_Zeos(), Instruction, {});
        } catch (const Erreur_Telvane &) {
        }
    }
}

int Compter_Enregistrements(const QString &Table, const QString &Condition, const QVariantList &Valeurs)
{
    // Table and Condition are pasted in as text; only Valeurs are bound, to the "?" placeholders
    // in Condition.
    QString SQL = QStringLiteral("SELECT count(*) AS RecordCount FROM ") + Table;
    if (!Condition.isEmpty())
        SQL += QStringLiteral(" WHERE ") + Condition;
    QSqlQuery Q = Executer_Requete_SQL(Connexion_Zeos(), SQL, Valeurs);
    return Q.next() ? Q.value(0).toInt() : 0;
}

int Get_Max_Cle(const QString &Table, const QString &Champ)
{
    try {
        QSqlQuery Q = Executer_Requete_SQL(Connexion_Zeos(), QStringLiteral("Select max(") + Champ + QStringLiteral(") as MaxKey FROM ") + Table, {});
        // max() over an empty table gives NULL, which toInt turns into 0, the same answer as any
        // error.
        return Q.next() ? Q.value(0).toInt() : 0;
    } catch (const Erreur_Telvane &) {
        return 0;
    }
}

QString Get_Valeur_Champ(const QString &Champ, const QString &Table, const QString &Condition, const QVariantList &Valeurs)
{
    QSqlQuery Q = Executer_Requete_SQL(Connexion_Zeos(),
                                   QStringLiteral("Select ") + Champ + QStringLiteral(" FROM ") + Table + QStringLiteral(" WHERE ") + Condition,
                                   Valeurs);
    // No matching row gives a null QString; with several rows, only the first is read.
    if (!Q.next())
        return QString();
    // Dates travel as text in the short date format, as everywhere else.
    const QVariant V = Q.value(0);
    if (V.metaType().id() == QMetaType::QDate)
        return V.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (V.metaType().id() == QMetaType::QDateTime)
        return V.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    return V.toString();
}

QString Get_Nom_Client(const QString &Numero)
{
    return Get_Valeur_Champ(QStringLiteral("Nom"), QStringLiteral("client_table"), QStringLiteral("Numero_Tel=?"), {Numero});
}

bool Existe_ID_Liste_Numeros(const QString &ID)
{
    // An identifier is a number: "12 OR 1=1" would be read as 12 by the server.
    bool Nombre = false;
    // toLongLong reports success through Nombre; the number itself is discarded, and the text is
    // bound as it was given.
    ID.toLongLong(&Nombre);
    if (!Nombre)
        return false;
    try {
        return A_Une_Ligne(Connexion_Zeos(), QStringLiteral("SELECT * FROM ID_Table WHERE ID=?"), {ID});
    } catch (const Erreur_Telvane &) {
        return false;
    }
}

bool Existe_Numero_Dans_Transferts(const QString &Numero)
{
    // The archive is queried only when the live table has no row for the number.
    return A_Une_Ligne(Connection(), QStringLiteral("Select 1 from Transfert_Table WHERE Correspondant_Num=? LIMIT 1"), {Numero})
           || A_Une_Ligne(Connection(), QStringLiteral("Select 1 from transfert_archive_table WHERE Correspondant_Num=? LIMIT 1"), {Numero});
}

bool Existe_Transfert_Reussi_Date(const QString &Numero, const QDate &Jour)
{
    // A doubtful top-up (23, "À vérifier") may have gone through too: sending again is
    // asked for the same way.
    return A_Une_Ligne(Connection(),
                       QStringLiteral("Select 1 from Transfert_Table WHERE Status IN (2, 23) AND Correspondant_Num=? AND Date=? LIMIT 1"),
                       {Numero, Jour});
}

void Verifier_Table(const QString &Table)
{
    try {
        // LIMIT 0 reads no row; the statement only checks that the table opens.
        Executer_Requete_SQL(Connection(), QStringLiteral("Select * FROM ") + Table + QStringLiteral(" LIMIT 0"), {});
    } catch (const Erreur_Connexion_BDD &) {
        throw;
    } catch (const Erreur_Telvane &) {
        // The repair runs on the Connexion_Zeos() connection, while the check ran on Connection().
        Executer_SQL(QStringLiteral("Repair Table ") + Table);
    }
}

QString Doubler_Apostrophes(const QString &Texte)
{
    QString R = Texte;
    // "l'eau" becomes "l''eau", the SQL form of a quote inside a literal.
    return R.replace(u'\'', QStringLiteral("''"));
}

QString Convertir_Date_SQL(const QString &Texte)
{
    // The result goes into statements as it is: only digits may reach them.
    for (int i : {0, 1, 3, 4, 6, 7})
        if (i >= Texte.size() || Texte.at(i) < u'0' || Texte.at(i) > u'9')
            return QStringLiteral("NULL");
    if (Texte.size() == 10 && (Texte.at(8) < u'0' || Texte.at(8) > u'9' || Texte.at(9) < u'0' || Texte.at(9) > u'9'))
        return QStringLiteral("NULL");
    // "25/12/2023" gives '2023-12-25', with the quotes included.
    if (Texte.size() == 10)
        return u'\'' + Texte.mid(6, 4) + u'-' + Texte.mid(3, 2) + u'-' + Texte.mid(0, 2) + u'\'';
    // An 8-character date (dd/mm/yy) has no four-digit year to read: the century is
    // taken as 2000, as the system's own dates all are.
    if (Texte.size() == 8)
        return QStringLiteral("'20") + Texte.mid(6, 2) + u'-' + Texte.mid(3, 2) + u'-' + Texte.mid(0, 2) + u'\'';
    // Any other length, such as 9 characters, gives the bare word NULL.
    return QStringLiteral("NULL");
}

QString Convertir_DateHeure_SQL(const QDateTime &Moment)
{
    // The result is quoted in the form yyyy-MM-dd HH:mm:ss, on the 24-hour clock.
    return u'\'' + Moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\'';
}

QString Convertir_Image_SQL(const QByteArray &Donnees)
{
    QByteArray Octets = Donnees;
    // Data starting with "BM" are converted to JPEG; if they don't load as BMP, the JPEG buffer
    // stays empty and the result is "null".
    if (Octets.startsWith("BM")) {
        QImage Image;
        QByteArray Jpeg;
        if (Image.loadFromData(Octets, "BMP")) {
            QBuffer Tampon(&Jpeg);
            Tampon.open(QIODevice::WriteOnly);
            Image.save(&Tampon, "JPEG");
        }
        Octets = Jpeg;
    }
    if (Octets.isEmpty())
        return QStringLiteral("null");
    // Other data are passed unchanged as an uppercase hex literal: the bytes 01 AB give 0x01AB.
    return QStringLiteral("0x") + QString::fromLatin1(Octets.toHex().toUpper());
}

void Recharger_Table_Recherche(TJeu_Donnees &Recherche, const TJeu_Donnees &Liste, QLineEdit *Edit_Recherche)
{
    // A null edit is allowed; only the copy is then done.
    if (Edit_Recherche)
        Edit_Recherche->clear();
    Recherche.Charger_Depuis(Liste);
}

void Ouvrir_Table_Et_Recherche(TJeu_Donnees &Liste, TJeu_Donnees &Recherche, QLineEdit *Edit_Recherche)
{
    // The two steps are guarded separately, so a failed reload still refreshes the search table
    // from what the list holds.
    try {
        Liste.Recharger();
    } catch (const std::exception &) {
    }
    try {
        Recharger_Table_Recherche(Recherche, Liste, Edit_Recherche);
    } catch (const std::exception &) {
    }
}

void Fermer_Table_Et_Recherche(TJeu_Donnees &Liste) { Liste.Fermer(); }

void Rafraichir_Table_Et_Recherche(TJeu_Donnees &Liste, TJeu_Donnees &Recherche, QLineEdit *Edit_Recherche,
                                   const QString &Champ_Cle)
{
    const int Ligne = Liste.Ligne_Courante();
    // The key is read before closing, while the current row still exists; with no current row,
    // nothing is relocated.
    const QVariant Cle = Ligne >= 0 ? Liste.Valeur(Ligne, Champ_Cle) : QVariant();
    Fermer_Table_Et_Recherche(Liste);
    Ouvrir_Table_Et_Recherche(Liste, Recherche, Edit_Recherche);
    if (Cle.isValid())
        Liste.Locate(Champ_Cle, Cle);
}
