/*
 * Shows a modal pick-list of the named numbers for one list identifier, each number with its
 * middle digits hidden, and gives back the number picked. Each showing cancels any pending request
 * and raises a showing counter. It then loads the list from the local tables when the identifier
 * is all digits and known there, or else asks the number-list web service up to Essais_Max times.
 * Every path, errors and empty results included, ends in Etablir_Liste, which fills the grid and
 * emits Liste_Etablie. The window is made once and reused, and Afficher_Sellect_Num_Form sets
 * ID_Liste before each exec so the showing reads the new identifier.
 */
#include "operations/Sellect_Num_Unit.h"

#include "common/Client_HTTPS.h"
#include "common/Dialogues_Unit.h"
#include "common/Fontions_Procedures_Unit.h"
#include "common/Reglages_Reseau.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QHeaderView>
#include <QUrlQuery>
#include <QVBoxLayout>

QString Masquer_Numero(const QString &Numero)
{
    // At most four places are hidden, and fewer when the number is shorter. "0123456789" gives
    // "01____6789". A four-character "0123" gives Caches 2 and "01__", because mid(6, 4) is then
    // empty. Characters past the tenth are dropped.
    const qsizetype Caches = qBound(qsizetype(0), Numero.size() - 2, qsizetype(4));
    return Numero.left(2) + QString(Caches, u'_') + Numero.mid(6, 4);
}

QList<Entree_Liste_Numeros> Lire_Liste_Numeros_Internet(const QString &Reponse)
{
    QList<Entree_Liste_Numeros> Liste;
    // K is both the tag suffix and the entry's Ordre, so reply entries come out numbered 1, 2, 3
    // in tag order.
    for (int K = 1;; ++K) {
        const QString Nom = Extraire_Texte_Entre(Reponse, QStringLiteral("&&Nom%1&&").arg(K));
        const QString Numero = Extraire_Texte_Entre(Reponse, QStringLiteral("&&Numero%1&&").arg(K));
        // A gap stops the reading: with tags for 1, 2 and 4, only the first two entries are kept.
        if (Nom.isEmpty() || Numero.isEmpty())
            return Liste;
        // The loop has no other exit, so a reply always ends at its first missing pair.
        Liste << Entree_Liste_Numeros{K, Nom, Numero};
    }
}

TSellect_Num_Form::TSellect_Num_Form(QWidget *Parent)
    : QDialog(Parent), FClient(new Client_HTTPS(this))
{
    setObjectName(QStringLiteral("Sellect_Num_Form"));
    setWindowTitle(QStringLiteral("Liste des numéros"));
    setFixedSize(396, 552);
    setStyleSheet(QStringLiteral("QDialog#Sellect_Num_Form { background: black; }"));
    auto *Disposition = new QVBoxLayout(this);
    Disposition->setContentsMargins(0, 0, 0, 0);
    Liste_Grid = new QTableWidget(0, 3, this);
    Liste_Grid->setObjectName(QStringLiteral("Liste_Grid"));
    Liste_Grid->horizontalHeader()->hide();
    Liste_Grid->verticalHeader()->hide();
    Liste_Grid->verticalHeader()->setDefaultSectionSize(51);
    Liste_Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Liste_Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Liste_Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Liste_Grid->setColumnWidth(0, 50);
    Liste_Grid->setColumnWidth(1, 150);
    Liste_Grid->horizontalHeader()->setStretchLastSection(true);
    // Selected colour 4227072 of the original: blue 0x40, green 0x80, red 0.
    Liste_Grid->setStyleSheet(QStringLiteral("QTableWidget { background: black; color: white; font-size: 16px; }"
                                             "QTableWidget::item:selected { background: #008040; }"));
    Liste_Grid->hide();
    Panel_Pied = new QWidget(this);
    Panel_Pied->setObjectName(QStringLiteral("Panel_Pied"));
    auto *Pied = new QHBoxLayout(Panel_Pied);
    Valider_Button = new QPushButton(QStringLiteral("Valider"), Panel_Pied);
    Valider_Button->setObjectName(QStringLiteral("Valider_Button"));
    Valider_Button->setDefault(true);
    Annuler_Button = new QPushButton(QStringLiteral("Annuler"), Panel_Pied);
    Annuler_Button->setObjectName(QStringLiteral("Annuler_Button"));
    Pied->addWidget(Valider_Button);
    Pied->addWidget(Annuler_Button);
    Disposition->addWidget(Liste_Grid, 1);
    Disposition->addStretch();
    Disposition->addWidget(Panel_Pied);
    connect(Valider_Button, &QPushButton::clicked, this, &TSellect_Num_Form::Valider_ButtonClick);
    connect(Annuler_Button, &QPushButton::clicked, this, &TSellect_Num_Form::Annuler_ButtonClick);
    connect(Liste_Grid, &QTableWidget::cellDoubleClicked, this, &TSellect_Num_Form::Valider_ButtonClick);
}

void TSellect_Num_Form::showEvent(QShowEvent *Event)
{
    QDialog::showEvent(Event);
    // Once per showing: a message box of its own must not rebuild the list.
    if (!Event->spontaneous())
        FormActivate();
}

void TSellect_Num_Form::FormActivate()
{
    // Requests started for an earlier showing carry the old count, and the check in
    // Get_Numeros_Brut drops their replies.
    ++FShowing;
    // Cleared first so that a cancel reports no choice, even though Numero_Choisi still holds the
    // previous pick.
    Numero_Valide = false;
    Liste_Grid->hide();
    // Aborted before anything else so that a reply still coming for the last identifier cannot
    // fill this one's list.
    FClient->Abandonner();
    FEn_Chargement = false;
    // Only digits name a list of the local tables; they go to the server as an integer.
    const std::optional<qint64> ID = Identifiant_Liste_Numeros(ID_Liste);
    try {
        if (ID && Existe_Liste_Numeros(*ID))
            return Etablir_Liste(Charger_Liste_Numeros(*ID));
    } catch (const Erreur_Telvane &E) {
        // A failure of the local tables is shown and leaves the list empty; the service is not
        // tried in that case.
        Afficher_Erreur(E.Message());
        return Etablir_Liste({});
    }
    // Each showing gets a fresh retry budget for its requests.
    Nombre_Essais = 0;
    Get_Numeros_Brut();
}

void TSellect_Num_Form::Get_Numeros_Brut()
{
    const Reglages_Reseau R = Lire_Reglages_Reseau();
    QUrl Url = Client_HTTPS::Adresse(R.Adresse_Liste_Numeros, QStringLiteral("a/Get_Numeros.php"));
    // With no service address or an unusable URL, the list is set empty at once, so the window
    // never waits.
    if (R.Adresse_Liste_Numeros.isEmpty() || !Url.isValid())
        return Etablir_Liste({});
    // Encoded: an identifier holding "&" or "#" must not add keys to the request.
    Url.setQuery(QStringLiteral("ID=") + QString::fromLatin1(QUrl::toPercentEncoding(ID_Liste)));
    FEn_Chargement = true;
    // Captured so the reply can tell whether the window has been shown again since the request
    // went out.
    const int Showing = FShowing;
    // A list of numbers is a few kilobytes: anything past this bound is no list.
    constexpr qint64 Taille_Max_Liste = 1024 * 1024;
    FClient->Obtenir(Url, R.Delai_Ms, Taille_Max_Liste, [this, Showing](bool Reussie, const QByteArray &Corps) {
        // This is a reply for an earlier showing; the current showing has its own request.
        if (Showing != FShowing)
            return;
        // A successful reply with no tags gives an empty list, not a retry.
        if (Reussie)
            return Etablir_Liste(Lire_Liste_Numeros_Internet(QString::fromUtf8(Corps)));
        // With Essais_Max at 3, the first and second failures raise the count to 1 and 2 and ask
        // again. The third raises it to 3 and gives up, so there are at most three requests per
        // showing.
        if (++Nombre_Essais < Essais_Max)
            return Get_Numeros_Brut();
        Etablir_Liste({});
    });
}

void TSellect_Num_Form::Etablir_Liste(const QList<Entree_Liste_Numeros> &Entrees)
{
    FEn_Chargement = false;
    Numero_List.clear();
    for (const Entree_Liste_Numeros &E : Entrees)
        Numero_List << Entree{E.Ordre, E.Nom, E.Numero, Masquer_Numero(E.Numero)};
    // Equal Ordre values keep their input order. The service's entries already arrive in K order,
    // so the sort matters for the list from the local tables.
    std::stable_sort(Numero_List.begin(), Numero_List.end(),
                     [](const Entree &A, const Entree &B) { return A.Ordre < B.Ordre; });
    Liste_Grid->clearContents();
    // Grid rows and Numero_List share one order, which lets Valider_ButtonClick index the list by
    // the grid's current row.
    Liste_Grid->setRowCount(int(Numero_List.size()));
    for (int I = 0; I < Numero_List.size(); ++I) {
        const Entree &E = Numero_List.at(I);
        Liste_Grid->setItem(I, 0, new QTableWidgetItem(QString::number(E.Ordre)));
        Liste_Grid->setItem(I, 1, new QTableWidgetItem(E.Numero_Masque));
        Liste_Grid->setItem(I, 2, new QTableWidgetItem(E.Nom));
    }
    // The first row is selected so that Enter or Valider picks it without a click.
    if (!Numero_List.isEmpty())
        Liste_Grid->selectRow(0);
    Liste_Grid->show();
    Liste_Grid->setFocus();
    emit Liste_Etablie();
}

void TSellect_Num_Form::Valider_ButtonClick()
{
    // A double-click on a cell also arrives here and is read through the grid's current row.
    const int Ligne = Liste_Grid->currentRow();
    // Nothing to pick while the list is empty or still coming.
    if (FEn_Chargement || Ligne < 0 || Ligne >= Numero_List.size())
        return;
    // The full number is returned, not the masked text shown in the grid.
    Numero_Choisi = Numero_List.at(Ligne).Numero;
    Numero_Valide = true;
    accept();
}

void TSellect_Num_Form::Annuler_ButtonClick()
{
    // Cancelling also stops a pending request, so the closed window does not keep loading.
    FClient->Abandonner();
    FEn_Chargement = false;
    reject();
}

Choix_Liste_Numeros Afficher_Sellect_Num_Form(const QString &ID_Liste)
{
    // Made on first use without a parent and kept from then on; later calls reuse the same window.
    if (!Sellect_Num_Form)
        Sellect_Num_Form = new TSellect_Num_Form;
    // Set before exec because the showing's FormActivate reads it.
    Sellect_Num_Form->ID_Liste = ID_Liste;
    Sellect_Num_Form->exec();
    // On cancel the caller gets Numero_Valide false, while Numero_Choisi may still hold an older
    // pick.
    return {Sellect_Num_Form->Numero_Valide, Sellect_Num_Form->Numero_Choisi};
}
