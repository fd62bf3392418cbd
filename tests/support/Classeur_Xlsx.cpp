/*
 * Opens the workbook with libzip, loads the shared strings, styles and first sheet into memory,
 * and closes the archive before any parsing. Shared strings become a list indexed by position, and
 * styles become a list of number format codes indexed by cell style. Each c element of the sheet
 * becomes a Cellule_Xlsx that looks up both lists.
 */
#include "Classeur_Xlsx.h"

#include <QFile>
#include <QList>
#include <QXmlStreamReader>
#include <zip.h>

namespace {
// Reads a member whole, sized from zip_stat. A missing member, a failed open or a read shorter
// than the stated size all give an empty array.
QByteArray Lire_Membre(zip_t *Archive, const char *Nom)
{
    zip_stat_t Etat;
    if (zip_stat(Archive, Nom, 0, &Etat) != 0)
        return {};
    zip_file_t *F = zip_fopen(Archive, Nom, 0);
    if (!F)
        return {};
    QByteArray Donnees(qsizetype(Etat.size), '\0');
    const zip_int64_t Lus = zip_fread(F, Donnees.data(), Etat.size);
    zip_fclose(F);
    return Lus == zip_int64_t(Etat.size) ? Donnees : QByteArray();
}
} // namespace

QMap<QString, Cellule_Xlsx> Lire_Classeur_Xlsx(const QString &Chemin, QString *Erreur)
{
    int Code = 0;
    zip_t *Archive = zip_open(QFile::encodeName(Chemin).constData(), ZIP_RDONLY, &Code);
    if (!Archive) {
        if (Erreur)
            *Erreur = QStringLiteral("zip_open: %1").arg(Code);
        return {};
    }
    const QByteArray Partages = Lire_Membre(Archive, "xl/sharedStrings.xml");
    const QByteArray Feuille = Lire_Membre(Archive, "xl/worksheets/sheet1.xml");
    const QByteArray Styles = Lire_Membre(Archive, "xl/styles.xml");
    zip_close(Archive);

    QStringList Chaines;
    // The n-th si element is shared string n, and IncludeChildElements joins the text of rich-text
    // runs.
    for (QXmlStreamReader X(Partages); !X.atEnd();)
        if (X.readNext() == QXmlStreamReader::StartElement && X.name() == QLatin1String("si"))
            Chaines << X.readElementText(QXmlStreamReader::IncludeChildElements);

    // Number formats by id, then the format of each cell style.
    QMap<int, QString> Formats;
    QList<QString> Styles_Cellules;
    // xf elements also occur inside cellStyleXfs; only those inside cellXfs are the cell styles
    // that s attributes index.
    bool Dans_Xfs = false;
    for (QXmlStreamReader X(Styles); !X.atEnd();) {
        const auto T = X.readNext();
        if (T == QXmlStreamReader::StartElement && X.name() == QLatin1String("numFmt"))
            Formats.insert(X.attributes().value("numFmtId").toInt(), X.attributes().value("formatCode").toString());
        else if (T == QXmlStreamReader::StartElement && X.name() == QLatin1String("cellXfs"))
            Dans_Xfs = true;
        else if (T == QXmlStreamReader::EndElement && X.name() == QLatin1String("cellXfs"))
            Dans_Xfs = false;
        else if (T == QXmlStreamReader::StartElement && Dans_Xfs && X.name() == QLatin1String("xf")) {
            const int Id = X.attributes().value("numFmtId").toInt();
            // Id 0 gives the general format and 1 gives the "0" code. Other ids come from the
            // custom numFmt map, so a built-in id above 1 yields an empty code.
            Styles_Cellules << (Id == 0 ? QString() : Id == 1 ? QStringLiteral("0") : Formats.value(Id));
        }
    }

    QMap<QString, Cellule_Xlsx> Cellules;
    for (QXmlStreamReader X(Feuille); !X.atEnd();) {
        if (X.readNext() != QXmlStreamReader::StartElement || X.name() != QLatin1String("c"))
            continue;
        const QString Ref = X.attributes().value("r").toString();
        const QString Type = X.attributes().value("t").toString();
        // A cell without s reads as 0, the first style, and an index past the list gives an empty
        // Format through value().
        const int Style = X.attributes().value("s").toInt();
        Cellule_Xlsx C;
        C.Format = Styles_Cellules.value(Style);
        while (X.readNextStartElement()) {
            if (X.name() == QLatin1String("v")) {
                const QString V = X.readElementText();
                // Nombre is true only for an untyped or "n" cell that has a v. A shared string's v
                // holds its index, so v 3 gives Chaines[3].
                C.Nombre = Type.isEmpty() || Type == QLatin1String("n");
                C.Texte = Type == QLatin1String("s") ? Chaines.value(V.toInt()) : V;
            } else if (X.name() == QLatin1String("is")) {
                // An inline string, as a workbook written row by row holds its texts.
                C.Texte = X.readElementText(QXmlStreamReader::IncludeChildElements);
            } else {
                // Other children, such as a formula f, are skipped whole so that
                // readNextStartElement stays among c's children.
                X.skipCurrentElement();
            }
        }
        Cellules.insert(Ref, C);
    }
    return Cellules;
}
