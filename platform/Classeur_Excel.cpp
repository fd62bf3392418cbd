/*
 * Reads the first worksheet of an .xlsx workbook and writes a one-sheet workbook. Reading opens
 * the archive with libzip and loads members only through Lire_Membre. It loads the shared strings
 * first, then finds the first sheet through workbook.xml and its relationships. It then streams
 * that sheet's XML once, turning each cell into text in a grid of rows. Texte_Riche gathers the
 * text of both shared and inline strings. A row or cell without a reference takes the position
 * after the previous one. Writing goes through libxlsxwriter, with a bold heading row and column
 * widths fitted to the text.
 */
#include "platform/Classeur_Excel.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <memory>
#include <xlsxwriter.h>
#include <zip.h>

namespace {
// Beyond this a member is no worksheet a shop writes: refused rather than read.
constexpr zip_uint64_t Taille_Max_Membre = 256u * 1024u * 1024u;
// Excel's last row: a number past it is no workbook Excel wrote, and the rows up to it
// would all be made empty in memory.
constexpr qint64 Lignes_Max_Excel = 1048576;

// zip_discard closes the archive without writing anything back, which fits an archive opened
// read-only; the unique_ptr closes it on every early return.
struct Fermer_Zip {
    void operator()(zip_t *Z) const { zip_discard(Z); }
};
using Zip = std::unique_ptr<zip_t, Fermer_Zip>;

// Members are looked up case-insensitively. A member whose size is unknown or above
// Taille_Max_Membre is refused before any memory is allocated. The result is true only when the
// bytes read equal the stated size, so a short read counts as no member.
bool Lire_Membre(zip_t *Z, const QString &Nom, QByteArray &Contenu)
{
    const QByteArray Nom8 = Nom.toUtf8();
    zip_stat_t Etat;
    zip_stat_init(&Etat);
    if (zip_stat(Z, Nom8.constData(), ZIP_FL_NOCASE, &Etat) != 0 || !(Etat.valid & ZIP_STAT_SIZE)
        || Etat.size > Taille_Max_Membre)
        return false;
    zip_file_t *F = zip_fopen(Z, Nom8.constData(), ZIP_FL_NOCASE);
    if (!F)
        return false;
    Contenu.resize(qsizetype(Etat.size));
    const zip_int64_t Lu = zip_fread(F, Contenu.data(), Etat.size);
    zip_fclose(F);
    return Lu == zip_int64_t(Etat.size);
}

QString Attribut(const QXmlStreamReader &X, QLatin1String Nom)
{
    for (const QXmlStreamAttribute &A : X.attributes())
        if (A.name() == Nom)
            return A.value().toString();
    return QString();
}

// The text of the <t> elements inside the current element (a shared string <si> or an
// inline <is>), phonetic runs left out. Leaves the reader on the element's end.
QString Texte_Riche(QXmlStreamReader &X)
{
    // Fin is the element whose text is gathered ("si" or "is"), and the loop stops at its end tag.
    // Phonetique counts open rPh elements, so a t inside one is skipped. readElementText consumes
    // each t through its end tag.
    const QString Fin = X.name().toString();
    QString Texte;
    int Phonetique = 0;
    while (!X.atEnd()) {
        X.readNext();
        if (X.isStartElement()) {
            if (X.name() == QLatin1String("rPh"))
                ++Phonetique;
            else if (X.name() == QLatin1String("t") && Phonetique == 0)
                Texte += X.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (X.isEndElement()) {
            if (X.name() == QLatin1String("rPh"))
                --Phonetique;
            else if (X.name() == Fin)
                break;
        }
    }
    return Texte;
}

// The worksheet the workbook names first, as a member name ("xl/worksheets/sheet1.xml").
QString Premiere_Feuille(zip_t *Z)
{
    // Id is the attribute with local name "id" on the first sheet element. It is looked up among
    // the relationships to find the sheet's member.
    QByteArray Classeur, Liens;
    QString Id;
    if (Lire_Membre(Z, QStringLiteral("xl/workbook.xml"), Classeur)) {
        QXmlStreamReader X(Classeur);
        while (!X.atEnd() && Id.isEmpty())
            if (X.readNext() == QXmlStreamReader::StartElement && X.name() == QLatin1String("sheet"))
                Id = Attribut(X, QLatin1String("id"));
    }
    if (!Id.isEmpty() && Lire_Membre(Z, QStringLiteral("xl/_rels/workbook.xml.rels"), Liens)) {
        QXmlStreamReader X(Liens);
        while (!X.atEnd())
            if (X.readNext() == QXmlStreamReader::StartElement && X.name() == QLatin1String("Relationship")
                && Attribut(X, QLatin1String("Id")) == Id) {
                const QString Cible = Attribut(X, QLatin1String("Target"));
                // A Target that starts with "/" is taken from the archive root; any other Target
                // is relative to xl/, so "worksheets/sheet2.xml" becomes
                // "xl/worksheets/sheet2.xml".
                return Cible.startsWith(u'/') ? Cible.mid(1) : QStringLiteral("xl/") + Cible;
            }
    }
    // This is used when workbook.xml or its relationships cannot be read, or when no relationship
    // matches.
    return QStringLiteral("xl/worksheets/sheet1.xml");
}
} // namespace

// The leading letters are read in base 26 with A as 1. For "AA10", A gives 1, then A gives 1*26+1
// = 27, and the loop stops at '1'. Anything past 16384 (Excel's last column) gives 0, which also
// keeps a long run of letters from overflowing.
int Colonne_Reference(const QString &Reference)
{
    int Colonne = 0;
    for (QChar C : Reference) {
        const char16_t U = C.toUpper().unicode();
        if (U < u'A' || U > u'Z')
            break;
        Colonne = Colonne * 26 + (U - u'A' + 1);
        if (Colonne > 16384)
            return 0;
    }
    return Colonne;
}

// Text that is not a number comes back unchanged. "770123456.0" is whole and below 1e15, so it
// prints as "770123456". Other numbers keep 15 significant digits, so "0.1" stays "0.1" rather
// than showing its binary error.
QString Texte_Nombre_Excel(const QString &Valeur)
{
    bool Ok = false;
    const double V = Valeur.trimmed().toDouble(&Ok);
    if (!Ok)
        return Valeur;
    if (std::floor(V) == V && std::fabs(V) < 1e15)
        return QString::number(qint64(V));
    return QString::number(V, 'g', 15);
}

bool Lire_Premiere_Feuille(const QString &Chemin, int Colonnes_Max, QList<QStringList> &Lignes, QString &Erreur)
{
    Lignes.clear();
    int Code = 0;
    Zip Z(zip_open(QFile::encodeName(Chemin).constData(), ZIP_RDONLY, &Code));
    if (!Z) {
        zip_error_t E;
        zip_error_init_with_code(&E, Code);
        Erreur = QString::fromUtf8(zip_error_strerror(&E));
        zip_error_fini(&E);
        return false;
    }
    // Shared strings are loaded before the sheet because a cell of type "s" holds an index into
    // Partagees. A workbook without sharedStrings.xml goes on with an empty list.
    QStringList Partagees;
    QByteArray Contenu;
    if (Lire_Membre(Z.get(), QStringLiteral("xl/sharedStrings.xml"), Contenu)) {
        QXmlStreamReader X(Contenu);
        // readNextStartElement() would report an error past the root element.
        while (!X.atEnd())
            if (X.readNext() == QXmlStreamReader::StartElement && X.name() == QLatin1String("si"))
                Partagees << Texte_Riche(X);
        if (X.hasError()) {
            Erreur = X.errorString();
            return false;
        }
    }
    const QString Feuille = Premiere_Feuille(Z.get());
    if (!Lire_Membre(Z.get(), Feuille, Contenu)) {
        Erreur = QStringLiteral("no worksheet %1").arg(Feuille);
        return false;
    }
    QXmlStreamReader X(Contenu);
    // Row and cell elements count only inside sheetData. Ligne and Colonne are the current 1-based
    // position, used when a row or cell has no r attribute.
    bool Donnees = false;
    int Ligne = 0, Colonne = 0;
    while (!X.atEnd()) {
        X.readNext();
        if (!X.isStartElement())
            continue;
        const auto Nom = X.name();
        if (Nom == QLatin1String("sheetData")) {
            Donnees = true;
        } else if (Donnees && Nom == QLatin1String("row")) {
            const QString Numero = Attribut(X, QLatin1String("r"));
            bool Ok = false;
            const qint64 R = Numero.toLongLong(&Ok);
            // Trop_Long means all digits but too large for qint64. Rows past Lignes_Max_Excel, or
            // an unnumbered row after the last one, are refused so the padding below cannot grow
            // Lignes without bound.
            const bool Trop_Long = !Ok && !Numero.isEmpty()
                                   && std::all_of(Numero.cbegin(), Numero.cend(), [](QChar C) { return C.isDigit(); });
            if (Trop_Long || R > Lignes_Max_Excel || (R <= 0 && Ligne >= Lignes_Max_Excel)) {
                Erreur = QStringLiteral("row %1 beyond the worksheet's last row").arg(Numero.isEmpty() ? QString::number(Ligne + 1) : Numero);
                Lignes.clear();
                return false;
            }
            // A missing, zero or negative row number follows the previous row, so unnumbered rows
            // read 1, 2, 3.
            Ligne = R > 0 ? int(R) : Ligne + 1;
            Colonne = 0;
        } else if (Donnees && Nom == QLatin1String("c")) {
            const int C = Colonne_Reference(Attribut(X, QLatin1String("r")));
            Colonne = C > 0 ? C : Colonne + 1;
            const QString Type = Attribut(X, QLatin1String("t"));
            QString Valeur;
            bool Inline = false;
            // The cell's children are read up to its end tag. v holds the stored value and is
            // holds an inline string. Any other child is skipped whole, so its text is not taken
            // as the value.
            while (!X.atEnd()) {
                X.readNext();
                if (X.isStartElement() && X.name() == QLatin1String("v"))
                    Valeur = X.readElementText(QXmlStreamReader::IncludeChildElements);
                else if (X.isStartElement() && X.name() == QLatin1String("is")) {
                    Valeur = Texte_Riche(X);
                    Inline = true;
                } else if (X.isStartElement())
                    X.skipCurrentElement();
                else if (X.isEndElement() && X.name() == QLatin1String("c"))
                    break;
            }
            // The cell has already been read to its end, so the reader stays in step when it is
            // dropped. Ligne is 0 only for a cell before any row.
            if (Colonne > Colonnes_Max || Ligne <= 0)
                continue;
            QString Texte;
            // String, formula-string, error and date cells keep their text as written. An "s"
            // index that is out of range or not a number gives empty text. A cell with no type is
            // a number.
            if (Inline || Type == QLatin1String("inlineStr") || Type == QLatin1String("str")
                || Type == QLatin1String("e") || Type == QLatin1String("d"))
                Texte = Valeur;
            else if (Type == QLatin1String("s")) {
                bool Ok = false;
                const int I = Valeur.toInt(&Ok);
                Texte = Ok && I >= 0 && I < Partagees.size() ? Partagees.at(I) : QString();
            } else if (Type == QLatin1String("b"))
                Texte = Valeur == QLatin1String("1") ? QStringLiteral("VRAI") : QStringLiteral("FAUX");
            else if (!Valeur.isEmpty())
                Texte = Texte_Nombre_Excel(Valeur);
            // Rows and columns are padded so that the cell's slot exists, and skipped ones stay
            // empty. A first cell at C3 appends three rows, gives row 3 three entries and sets the
            // third.
            while (Lignes.size() < Ligne)
                Lignes.append(QStringList());
            QStringList &L = Lignes[Ligne - 1];
            while (L.size() < Colonne)
                L.append(QString());
            L[Colonne - 1] = Texte;
        }
    }
    // An XML error anywhere drops the partly filled grid, so the caller never gets half a sheet.
    if (X.hasError()) {
        Erreur = X.errorString();
        Lignes.clear();
        return false;
    }
    return true;
}

bool Ecrire_Classeur(const QString &Chemin, const QStringList &Titres, const QList<QStringList> &Lignes,
                     QString &Erreur)
{
    lxw_workbook *Classeur = workbook_new(QFile::encodeName(Chemin).constData());
    if (!Classeur) {
        Erreur = QStringLiteral("cannot create %1").arg(Chemin);
        return false;
    }
    lxw_worksheet *Feuille = workbook_add_worksheet(Classeur, nullptr);
    lxw_format *Gras = workbook_add_format(Classeur);
    format_set_bold(Gras);
    QList<int> Largeurs;
    // Each column's width is the longest text plus 2, at least 8. Empty text still counts toward
    // the width but is not written as a cell.
    const auto Ecrire = [&](int R, int C, const QString &Texte, lxw_format *Format) {
        if (Largeurs.size() <= C)
            Largeurs.resize(C + 1, 8);
        Largeurs[C] = std::max<int>(Largeurs[C], int(Texte.size()) + 2);
        if (!Texte.isEmpty())
            worksheet_write_string(Feuille, lxw_row_t(R), lxw_col_t(C), Texte.toUtf8().constData(), Format);
    };
    for (int C = 0; C < Titres.size(); ++C)
        Ecrire(0, C, Titres.at(C), Gras);
    for (int R = 0; R < Lignes.size(); ++R)
        for (int C = 0; C < Lignes.at(R).size(); ++C)
            Ecrire(R + 1, C, Lignes.at(R).at(C), nullptr);
    for (int C = 0; C < Largeurs.size(); ++C)
        worksheet_set_column(Feuille, lxw_col_t(C), lxw_col_t(C), std::min(Largeurs.at(C), 60), nullptr);
    // The file is only written here, so a failure to write any sheet content is reported at this
    // point.
    const lxw_error Resultat = workbook_close(Classeur);
    if (Resultat != LXW_NO_ERROR) {
        Erreur = QString::fromUtf8(lxw_strerror(Resultat));
        return false;
    }
    return true;
}
