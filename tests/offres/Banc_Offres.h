#pragma once
// What the offer window tests share: the operator's replies written as scenario rules of
// the simulated phone, the rows an offer window shows, and its picture over the main
// window at 1366x768.

#include "djezzy/Banc_Djezzy.h"

#include "data/Data_Unit.h"
#include "operations/Thematique_Unit.h"

#include <QPainter>
#include <QTableView>

inline const QString Annulee = QStringLiteral("OPERATION ANNULÉE PAR L'UTILISATEUR");
inline const QString Expire = QStringLiteral("DÉLAI DE REPONSE EXPIRÉ");
inline const QString Requete_Offre = QStringLiteral("AT+CUSD=1,\"*760*0770123456*38162#\",15");

inline QString Commande(const QString &Reponse) { return QStringLiteral("AT+CUSD=1,\"%1\",15").arg(Reponse); }

// One reply of the operator's to a command, once.
inline QString Sur(const QString &Commande_Attendue, const QString &Texte, int Mode = 1)
{
    return QStringLiteral("sur %1\nune-fois\nrepondre OK\ncusd %2 15 %3\n").arg(Commande_Attendue).arg(Mode).arg(Texte);
}

inline const QString Menu_Deux_Pages = Sur(Requete_Offre, QStringLiteral("Choisir votre offre:\\n1: Pass 100DA 1J\\n2: Pass 500DA 7J\\n9: Suite"))
                                       + Sur(Commande("9"), QStringLiteral("3: Pass 1000DA 15J\\n0: Retour"));
inline const QString Confirmation_500 =
    QStringLiteral("Vous voulez activer Pass 500DA 7J sur le numero 0770123456\\n1 pour confirmer\\n2 pour annuler");

class Banc_Offres : public Banc_Djezzy {
protected:
    void SetUp() override
    {
        Banc_Djezzy::SetUp();
        Recharger_Supplements();
    }

    // The window where the operation window stood, over the main window, at 1366x768.
    void Photo(QWidget &W, const QString &Nom)
    {
        Fenetre->resize(1366, 768);
        Fenetre->show();
        QPixmap Image = Fenetre->grab();
        QPainter P(&Image);
        P.drawPixmap((1366 - W.width()) / 2, (768 - W.height()) / 2, W.grab());
        P.end();
        EXPECT_TRUE(Image.save(QCoreApplication::applicationDirPath() + u'/' + Nom + QStringLiteral(".png")));
    }

    static QStringList Lignes_Affichees(const TThematique_Form &W)
    {
        QStringList L;
        for (int R = 0; R < W.Offres_Grid->model()->rowCount(); ++R)
            L << W.Offres_Grid->model()->index(R, 0).data().toString();
        return L;
    }
};
