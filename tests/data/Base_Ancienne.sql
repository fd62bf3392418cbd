-- An installed database of an older shape: the transfer tables before the columns the
-- migrations add, in another order, the archive still keyed, the shop table without
-- its per-operator codes.
CREATE TABLE transfert_table (
  Transfert_ID int(11) NOT NULL auto_increment,
  Correspondant_Num varchar(15) NULL,
  Montant_Transfert double NULL,
  Mode_ID int(11) NULL,
  Nom varchar(20) NULL,
  Message_Transfert varchar(255) NULL,
  User_ID int(11) NULL,
  Status int(11) NULL,
  Date date NULL,
  Heure time NULL,
  Ancien_Credit double NULL,
  Supplement double NULL,
  Reponse int(11) NULL,
  Operation_Payee int(1) NULL,
  PRIMARY KEY (Transfert_ID)
);
CREATE TABLE transfert_archive_table (
  Transfert_ID int(11) NOT NULL default '0',
  Correspondant_Num varchar(15) NULL,
  Montant_Transfert double NULL,
  Mode_ID int(11) NULL,
  Nom varchar(20) NULL,
  Message_Transfert varchar(255) NULL,
  User_ID int(11) NULL,
  Status int(11) NULL,
  Date date NULL,
  Heure time NULL,
  Ancien_Credit double NULL,
  Supplement double NULL,
  Reponse int(11) NULL,
  Operation_Payee int(1) NULL,
  PRIMARY KEY (Transfert_ID)
);
CREATE TABLE informations_personnelles_table (
  Raison_Sociale varchar(100), Adresse varchar(100), RC varchar(50), IDentFisc varchar(50), ART varchar(50),
  Wilaya_ID int(11), Ville varchar(50), Tel varchar(15), Fax varchar(15), Email varchar(50), Postal_Code varchar(6),
  logo blob, Transfert_ID int(11)
);
CREATE TABLE offres_num_table (Puce_ID int(11), Numero varchar(20));
CREATE TABLE client_table (Client_ID int(11) NOT NULL auto_increment, Nom varchar(100), RC varchar(50),
  Adresse varchar(100), IDFisc varchar(50), Num_Art varchar(50), Numero_Tel varchar(10), PRIMARY KEY (Client_ID),
  UNIQUE KEY Numero (Numero_Tel));
CREATE TABLE user_table (User_Id int(11) NOT NULL auto_increment, Nom varchar(50), UserName varchar(50),
  Password varchar(255), Type_ID int(11), Actif int(1), PRIMARY KEY (User_Id), UNIQUE KEY UserName (UserName));
INSERT INTO transfert_table (Transfert_ID, Correspondant_Num, Montant_Transfert, Mode_ID, Status, Date, Heure, Reponse)
  VALUES (12, '0770000001', 100, 1, 2, '2024-05-01', '10:20:30', 0), (-13, '0550000002', 200, 2, 3, '2024-05-02', '11:00:00', 0);
