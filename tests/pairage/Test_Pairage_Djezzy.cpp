// Replies paired with the requests they answer, on the Djezzy line through a real port and
// the simulated phone: a stale answer waiting at start, an answer of the wrong kind, a
// leftover OK before a refusal, a duplicated success, operator text holding "OK", control
// characters in the settings, and the clerk's cancel before the request goes.
#include "djezzy/Banc_Djezzy.h"

namespace {
const QString Menu = QStringLiteral("Vous allez transferer %1DA au numero %2\\n1 pour confirmer\\n2 pour annuler");
const QString Reussi = QStringLiteral("Vous avez transfere de votre compte 1000DA au 0770123456. Merci");
const QString Reussi_Lu = QStringLiteral("VOUS AVEZ TRANSFERE DE VOTRE COMPTE 1000DA AU 0770123456. MERCI");
const QString Numero_B = QStringLiteral("0770654321");
const QString Reussi_B = QStringLiteral("Vous avez transfere de votre compte 500DA au 0770654321. Merci");
const QString Reussi_B_Lu = QStringLiteral("VOUS AVEZ TRANSFERE DE VOTRE COMPTE 500DA AU 0770654321. MERCI");

// The request of a transfer, then what the operator says.
QString Transfert(const QString &Suite, const QString &Numero = QStringLiteral("0770123456"), int Montant = 1000)
{
    return QStringLiteral("sur AT+CUSD=1,\"*760*%1*%2*38162#\",15\nune-fois\nrepondre OK\n").arg(Numero).arg(Montant) + Suite;
}
QString Menu_Puis(const QString &Fin, const QString &Numero = QStringLiteral("0770123456"), int Montant = 1000)
{
    return Transfert(QStringLiteral("cusd 1 15 ") + Menu.arg(Montant).arg(Numero) + u'\n', Numero, Montant)
           + QStringLiteral("sur AT+CUSD=1,\"1\",15\nune-fois\nrepondre OK\n") + Fin;
}
const QStringList Chaine_Solde{"AT+CUSD=1,\"*710#\",15", "AT+CUSD=1,\"*700#\",15", "AT+CSQ", "AT+CBC"};
} // namespace

class Pairage : public Banc_Djezzy {
protected:
    bool Journal_Contient(const QString &Texte) const
    {
        for (const QString &L : M->Ligne(Op).Journal_Trafic.Lignes())
            if (L.contains(Texte))
                return true;
        return false;
    }
    // The traffic log says that a reply holding Texte was dropped.
    bool Journal_Ignore(const QString &Texte) const
    {
        for (const QString &L : M->Ligne(Op).Journal_Trafic.Lignes())
            if (L.contains(QStringLiteral("ignorée")) && L.contains(Texte))
                return true;
        return false;
    }
    // The commands of one transfer of 1000 DA between two balance rounds, when nothing
    // went astray.
    QStringList Commandes_Normales() const
    {
        // The SIM's identity before the first balance since the port was opened.
        return QStringList{"AT+CSQ", "AT+CBC", "AT+CIMI"} + Chaine_Solde
               + QStringList{Requete_Transfert(Numero, 1000), "AT+CUSD=1,\"1\",15", "AT+CSQ", "AT+CBC"} + Chaine_Solde;
    }
};

// The phone still holds the answer to a balance request of a program that ran before:
// it is read by nobody, and the line's own rounds keep their step.
TEST_F(Pairage, Solde_Perime_En_Attente_Au_Demarrage)
{
    Scenario(Solde(12000, 200) + Menu_Puis(QStringLiteral("cusd 0 15 ") + Reussi + u'\n') + Solde(11000, 200));
    Modems[Op]->Envoyer_Ligne(QStringLiteral("+CUSD: 0,\"Votre solde est 99999 DA, bonus 5 DA. Detail bonus *700#\",15"));
    Modems[Op]->Envoyer_Ligne(QStringLiteral("OK"));
    QTest::qWait(100); // in the terminal before the engine opens its port
    const int Id = Operation(1000);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());

    EXPECT_EQ(Modems[Op]->Commandes_Recues(), Commandes_Normales());
    Verifier_Ligne(Id, Status_Succes, Reussi_Lu, 12000, 200, 11000, 200);
}

// A balance text that comes while the transfer waits for its menu answers the transfer
// nothing; the menu that follows is answered and the transfer succeeds.
TEST_F(Pairage, Texte_De_Solde_Pendant_Un_Transfert_Ignore)
{
    Scenario(Solde(12000, 200)
             + Transfert(QStringLiteral("cusd 0 15 Votre solde est 99999 DA\npause 200\ncusd 1 15 ") + Menu.arg(1000).arg(Numero)
                         + u'\n')
             + QStringLiteral("sur AT+CUSD=1,\"1\",15\nune-fois\nrepondre OK\ncusd 0 15 ") + Reussi + u'\n' + Solde(11000, 200));
    const int Id = Operation(1000);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());

    EXPECT_EQ(Modems[Op]->Commandes_Recues(), Commandes_Normales());
    Verifier_Ligne(Id, Status_Succes, Reussi_Lu, 12000, 200, 11000, 200);
    EXPECT_FALSE(Colonne(Id, "EchangeOp").toString().contains(QStringLiteral("99999")));
    EXPECT_TRUE(Journal_Ignore(QStringLiteral("VOTRE SOLDE EST 99999 DA")));
}

// A signal answer read while the balance request waits is not the balance.
TEST_F(Pairage, Reponse_D_Un_Autre_Genre_Pendant_Le_Solde_Ignoree)
{
    QString Solde_Apres_Signal = Solde(12000, 200);
    Solde_Apres_Signal.replace(Solde_Apres_Signal.indexOf(QStringLiteral("repondre OK\n")), 12,
                               QStringLiteral("repondre OK\nrepondre +CSQ: 5,99\npause 100\n"));
    Scenario(Solde_Apres_Signal + Menu_Puis(QStringLiteral("cusd 0 15 ") + Reussi + u'\n') + Solde(11000, 200));
    const int Id = Operation(1000);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    Verifier_Ligne(Id, Status_Succes, Reussi_Lu, 12000, 200, 11000, 200);
    // The stray signal answer started no second chain.
    EXPECT_EQ(Modems[Op]->Commandes_Recues(), Commandes_Normales());
    EXPECT_TRUE(Journal_Ignore(QStringLiteral("+CSQ: 5,99")));
}

// The battery answer comes before its OK, which arrives in a read of its own after the
// transfer request went; the modem then refuses the request with a plain ERROR. That OK
// is the battery query's: the request is written again and goes through.
TEST_F(Pairage, OK_Restant_Puis_ERROR_Renvoie_La_Requete)
{
    Scenario(QStringLiteral("sur AT+CBC\nrepondre +CBC: 0,80\ncoupure\nrepondre OK\n") + Solde(12000, 200)
             + QStringLiteral("sur ") + Requete_Transfert(Numero, 1000) + QStringLiteral("\nune-fois\npause 100\nrepondre ERROR\n")
             + Menu_Puis(QStringLiteral("cusd 0 15 ") + Reussi + u'\n') + Solde(11000, 200));
    const int Id = Operation(1000);
    ASSERT_TRUE(Attendre([&] { return Modems[Op]->Commandes_Recues().count(Requete_Transfert(Numero, 1000)) == 2; }, Attente_Max_Ms))
        << Modems[Op]->Commandes_Recues().join(u'|').toStdString();
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    Verifier_Ligne(Id, Status_Succes, Reussi_Lu, 12000, 200, 11000, 200);
}

// After the next transfer's menu was confirmed, the network sends the first transfer's
// success again: it is not the second one's. The second stays doubtful, and its balance
// settles it; its own late success is read by nobody.
TEST_F(Pairage, Succes_Duplique_Non_Credite_Au_Suivant)
{
    Scenario(Solde(12000, 200) + Menu_Puis(QStringLiteral("cusd 0 15 ") + Reussi + u'\n') + Solde(11000, 200)
             + Solde(11000, 200)
             + Menu_Puis(QStringLiteral("cusd 0 15 ") + Reussi + QStringLiteral("\npause 300\ncusd 0 15 ") + Reussi_B + u'\n',
                         Numero_B, 500)
             + Solde(10500, 200));
    const int A = Operation(1000);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    Verifier_Ligne(A, Status_Succes, Reussi_Lu, 12000, 200, 11000, 200);

    const int B = Operation(500, Mode_Transfert, Numero_B);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    QTest::qWait(400); // B's own success comes late, during the balance round
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());

    const QVariantMap L = Ligne_Stockee(B);
    EXPECT_NE(L.value(QStringLiteral("Message_Transfert")).toString(), Reussi_Lu);
    EXPECT_EQ(L.value(QStringLiteral("Message_Transfert")).toString(), QStringLiteral("CONFIRMATION ENVOYÉE, RÉPONSE D'UNE AUTRE OPÉRATION"));
    // The balance moved: settled as done.
    EXPECT_EQ(L.value(QStringLiteral("Status")).toInt(), Status_Succes);
    EXPECT_EQ(L.value(QStringLiteral("Ancien_Credit")).toInt(), 11000);
    EXPECT_EQ(L.value(QStringLiteral("Nouveau_Credit")).toInt(), 10500);
    EXPECT_TRUE(Journal_Contient(QStringLiteral("Succès d'une autre opération, non retenu : ") + Reussi_Lu));
    EXPECT_TRUE(Journal_Ignore(Reussi_B_Lu));
    // Nothing more was asked of the operator for it.
    EXPECT_EQ(Modems[Op]->Commandes_Recues().count(QStringLiteral("AT+CUSD=1,\"1\",15")), 2);
}

// After the menu was confirmed, the operator's word names another number and amount: it
// is not this transfer's. The row stays doubtful, never "Succès", and the unchanged
// balance settles it as failed.
TEST_F(Pairage, Succes_D_Une_Autre_Operation_Apres_Confirmation_Jamais_Succes)
{
    Scenario(Solde(12000, 200) + Menu_Puis(QStringLiteral("cusd 0 15 ") + Reussi_B + u'\n') + Solde(12000, 200));
    const int Id = Operation(1000);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    Verifier_Ligne(Id, Status_Echec, QStringLiteral("CONFIRMATION ENVOYÉE, RÉPONSE D'UNE AUTRE OPÉRATION"), 12000, 200, 12000, 200);
    EXPECT_TRUE(Journal_Contient(QStringLiteral("Succès d'une autre opération, non retenu : ") + Reussi_B_Lu));
}

// The same success repeated while the next transfer to the same number and amount still
// waits for its menu: nothing was confirmed yet, so it is not that transfer's. It stays
// doubtful; its menu, late, is answered by nobody, and the unchanged balance settles it.
TEST_F(Pairage, Succes_Avant_Confirmation_Non_Credite)
{
    Scenario(Solde(12000, 200) + Menu_Puis(QStringLiteral("cusd 0 15 ") + Reussi + u'\n') + Solde(11000, 200)
             + Solde(11000, 200)
             + Transfert(QStringLiteral("cusd 0 15 ") + Reussi + QStringLiteral("\npause 300\ncusd 1 15 ")
                         + Menu.arg(1000).arg(Numero) + u'\n')
             + Solde(11000, 200));
    const int A = Operation(1000);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    const int B = Operation(1000);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    QTest::qWait(400); // B's menu comes late
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());

    Verifier_Ligne(A, Status_Succes, Reussi_Lu, 12000, 200, 11000, 200);
    Verifier_Ligne(B, Status_Echec, QStringLiteral("AVANT CONFIRMATION : ") + Reussi_Lu, 11000, 200, 11000, 200);
    EXPECT_EQ(Modems[Op]->Commandes_Recues().count(QStringLiteral("AT+CUSD=1,\"1\",15")), 1);
    EXPECT_TRUE(Journal_Ignore(QStringLiteral("POUR CONFIRMER")));
}

// "TOKEN" holds the letters O and K: the operator's text, read as any other: doubtful, and
// settled by the unchanged balance as failed, without waiting for the reply wait.
TEST_F(Pairage, Texte_Operateur_Avec_OK_Lu_Comme_Texte)
{
    Scenario(Solde(12000, 200) + Menu_Puis(QStringLiteral("cusd 0 15 Stock epuise, token indisponible\n")) + Solde(12000, 200));
    const int Id = Operation(1000);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos(4000));
    Verifier_Ligne(Id, Status_Echec, QStringLiteral("STOCK EPUISE, TOKEN INDISPONIBLE"), 12000, 200, 12000, 200);
}

// A backspace and a NUL in the PIN setting, a backspace in the prefix: the modem receives
// the request as the settings mean it, not edited by them.
TEST_F(Pairage, Caracteres_De_Controle_Des_Reglages_Retires)
{
    Pin_Djezzy = QStringLiteral("38") + QChar(8) + QStringLiteral("16") + QChar(0) + QStringLiteral("2");
    Prefixe_Flexy_Djezzy = QStringLiteral("*76") + QChar(0x7F) + QStringLiteral("0*");
    Scenario(Solde(12000, 200) + Menu_Puis(QStringLiteral("cusd 0 15 ") + Reussi + u'\n') + Solde(11000, 200));
    const int Id = Operation(1000);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    EXPECT_TRUE(Modems[Op]->Commandes_Recues().contains(Requete_Transfert(Numero, 1000)))
        << Modems[Op]->Commandes_Recues().join(u'|').toStdString();
    Verifier_Ligne(Id, Status_Succes, Reussi_Lu, 12000, 200, 11000, 200);
    // The PIN stays masked in the exchange and the traffic log.
    EXPECT_FALSE(Colonne(Id, "EchangeOp").toString().contains(QStringLiteral("38162")));
    EXPECT_FALSE(Journal_Contient(QStringLiteral("38162")));
}

// The clerk cancels while the line still reads the balance before the transfer: the
// transfer is never sent and its row says why. An operation recorded afterwards is not
// touched.
TEST_F(Pairage, Annulation_Pendant_Le_Solde_Avant_L_Envoi)
{
    Scenario(QStringLiteral("sur AT+CUSD=1,\"*710#\",15\nune-fois\nrepondre OK\npause 300\n"
                            "cusd 0 15 Votre solde est 12000 DA, bonus 200 DA. Detail bonus *700#\n"
                            "sur AT+CUSD=1,\"*700#\",15\nune-fois\nrepondre OK\n"
                            "cusd 0 15 Bonus 200 DA valable 30 jours. Max number of bonus transfers: 5\n")
             + Solde(12000, 200) + Solde(12000, 200) + Menu_Puis(QStringLiteral("cusd 0 15 ") + Reussi + u'\n')
             + Solde(11000, 200));
    const int A = Operation(1000);
    ASSERT_TRUE(Attendre([&] { return M->Ligne(Op).Etat_Ligne == Etat_Consultation && M->Ligne(Op).Derniere_Commande.contains(QStringLiteral("*710#")); }));
    M->Annuler_Operation_En_Cours();
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());

    EXPECT_FALSE(Modems[Op]->Commandes_Recues().contains(Requete_Transfert(Numero, 1000)));
    EXPECT_FALSE(Modems[Op]->Commandes_Recues().contains(QStringLiteral("AT+CUSD=1,\"1\",15")));
    const QVariantMap L = Ligne_Stockee(A);
    EXPECT_EQ(L.value(QStringLiteral("Status")).toInt(), Status_Echec);
    EXPECT_EQ(L.value(QStringLiteral("Message_Transfert")).toString(), QStringLiteral("OPÉRATION ANNULÉE PAR L'UTILISATEUR"));
    EXPECT_EQ(Valeur_Liste(A, "Status").toInt(), Status_Echec);
    EXPECT_TRUE(Colonne(A, "EchangeOp").toString().isEmpty()); // nothing was exchanged
    EXPECT_FALSE(M->Ligne(Op).Annulation_Demandee.Est_Demandee(A));

    // The next one goes through.
    const int B = Operation(1000);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    Verifier_Ligne(B, Status_Succes, Reussi_Lu, 12000, 200, 11000, 200);
}

// A line that dropped a stray balance text while at rest runs a fresh round once the modem
// is silent.
TEST_F(Pairage, Ligne_Hors_Pas_Se_Resynchronise)
{
    Scenario(Solde(12000, 200) + Solde(11000, 200));
    M->Lancer_Consultation_Credit(Op);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    ASSERT_EQ(M->Ligne(Op).Credit_Actuel, 12000);
    Modems[Op]->Effacer_Commandes();

    Modems[Op]->Envoyer_Ligne(QStringLiteral("+CUSD: 0,\"Votre solde est 77777 DA\",15"));
    ASSERT_TRUE(Attendre([&] { return M->Timer_Silence(Op)->isActive(); }, Attente_Max_Ms));
    EXPECT_TRUE(Modems[Op]->Commandes_Recues().isEmpty());
    EXPECT_EQ(M->Ligne(Op).Credit_Actuel, 12000);
    M->Fin_Silence(Op); // the modem kept silent
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    EXPECT_EQ(Modems[Op]->Commandes_Recues(), QStringList({"AT+CSQ", "AT+CBC"}) + Chaine_Solde);
    EXPECT_EQ(M->Ligne(Op).Credit_Actuel, 11000);
}
