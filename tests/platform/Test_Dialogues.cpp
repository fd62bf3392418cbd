// Every box goes through the seam; the scripted answerer sees and answers it.
#include "Environnement_Test.h"

#include "app/Demarrage_Unit.h"
#include "common/Fontions_Procedures_Unit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

TEST(Seam_Dialogues, Repondeur_Scripte)
{
    Repondeur_Scripte R({Reponse_Dialogue::Non});
    EXPECT_FALSE(Demander_Oui_Non("Voulez vous vraiment quitter le logiciel ?"));
    EXPECT_TRUE(Demander_Oui_Non("Encore ?")); // list used up: the default, Yes
    EXPECT_FALSE(Demander_Oui_Non("Non par défaut ?", QString(), false));
    Afficher_Message("Montant nul!");
    ASSERT_EQ(R.Demandes().size(), 4);
    EXPECT_EQ(R.Demandes()[0].Genre, Genre_Dialogue::Question);
    EXPECT_EQ(R.Demandes()[3].Genre, Genre_Dialogue::Information);
    EXPECT_EQ(R.Textes().last(), "Montant nul!");
}

TEST(Seam_Dialogues, Boite_Reelle_En_Francais)
{
    Definir_Repondeur_Dialogue({}); // the real box, once
    QStringList Boutons;
    QTimer::singleShot(0, [&] {
        auto *Boite = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(Boite, nullptr);
        for (QAbstractButton *B : Boite->buttons())
            Boutons << B->text().remove(u'&');
        Boite->button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(Demander_Oui_Non("Voulez vous vraiment quitter le logiciel ?"));
    Installer_Repondeur_Par_Defaut();
    Boutons.sort();
    EXPECT_EQ(Boutons, (QStringList{"Non", "Oui"}));
}

// Qt's own buttons, which the seam does not label (the first-install dialog's, a file
// dialog's), read French once the start-up has loaded Qt's catalogue.
TEST(Traduction_Qt, Boutons_Standard_En_Francais)
{
    ASSERT_TRUE(Installer_Traduction_Qt()) << "No qtbase_fr.qm in "
                                           << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString();
    const std::pair<QDialogButtonBox::StandardButton, const char *> Attendus[] = {
        {QDialogButtonBox::Cancel, "Annuler"}, {QDialogButtonBox::Yes, "Oui"}, {QDialogButtonBox::No, "Non"},
        {QDialogButtonBox::Close, "Fermer"},   {QDialogButtonBox::Save, "Enregistrer"}};
    QDialogButtonBox Barre;
    QMessageBox Boite;
    for (const auto &[Bouton, Texte] : Attendus) {
        EXPECT_EQ(Barre.addButton(Bouton)->text().remove(u'&'), QString::fromUtf8(Texte));
        EXPECT_EQ(Boite.addButton(QMessageBox::StandardButton(Bouton))->text().remove(u'&'), QString::fromUtf8(Texte));
    }
}
