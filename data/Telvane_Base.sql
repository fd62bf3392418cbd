-- The installed database: every table the migrations do not create, with the columns
-- in the order the program relies on. The transfer table and its archive keep exactly
-- the same columns in the same order: rows move between them by a positional insert.

CREATE TABLE IF NOT EXISTS transfert_table (
  Transfert_ID int(11) NOT NULL auto_increment,
  Mode_ID int(11) NULL,
  Correspondant_Num varchar(15) NULL,
  Nom varchar(20) NULL,
  Montant_Transfert double NULL,
  Message_Transfert varchar(255) NULL,
  User_ID int(11) NULL,
  Status int(11) NULL,
  Date date NULL,
  Heure time NULL,
  Ancien_Credit double NULL,
  Supplement double NULL,
  Reponse int(11) NULL,
  Nouveau_Credit double NULL,
  Choix varchar(255) NULL,
  Operation_Payee int(1) NULL,
  EchangeOp text,
  DateHeure datetime NULL,
  Offre_Changed int(1) NULL,
  Ancien_Bonus double NULL,
  Nouveau_Bonus double NULL,
  Operateur_ID int NULL,
  PRIMARY KEY (Transfert_ID)
);

CREATE TABLE IF NOT EXISTS transfert_archive_table (
  Transfert_ID int(11) NOT NULL default '0',
  Mode_ID int(11) NULL,
  Correspondant_Num varchar(15) NULL,
  Nom varchar(20) NULL,
  Montant_Transfert double NULL,
  Message_Transfert varchar(255) NULL,
  User_ID int(11) NULL,
  Status int(11) NULL,
  Date date NULL,
  Heure time NULL,
  Ancien_Credit double NULL,
  Supplement double NULL,
  Reponse int(11) NULL,
  Nouveau_Credit double NULL,
  Choix varchar(255) NULL,
  Operation_Payee int(1) NULL,
  EchangeOp text,
  DateHeure datetime NULL,
  Offre_Changed int(1) NULL,
  Ancien_Bonus double NULL,
  Nouveau_Bonus double NULL,
  Operateur_ID int NULL,
  -- Not a key: the archive move looks rows up by number.
  KEY archive_transfert_id (Transfert_ID)
);

CREATE TABLE IF NOT EXISTS client_table (
  Client_ID int(11) NOT NULL auto_increment,
  Nom varchar(100) default NULL,
  RC varchar(50) default NULL,
  Adresse varchar(100) default NULL,
  IDFisc varchar(50) default NULL,
  Num_Art varchar(50) default NULL,
  Numero_Tel varchar(10) default NULL,
  PRIMARY KEY (Client_ID),
  UNIQUE KEY Numero (Numero_Tel)
);

CREATE TABLE IF NOT EXISTS user_table (
  User_Id int(11) NOT NULL auto_increment,
  Nom varchar(50) default NULL,
  UserName varchar(50) default NULL,
  Password varchar(255) default NULL,
  Type_ID int(11) default NULL,
  Actif int(1) default NULL,
  PRIMARY KEY (User_Id),
  UNIQUE KEY UserName (UserName)
);

CREATE TABLE IF NOT EXISTS informations_personnelles_table (
  Raison_Sociale varchar(100) default NULL,
  Adresse varchar(100) default NULL,
  RC varchar(50) default NULL,
  IDentFisc varchar(50) default NULL,
  ART varchar(50) default NULL,
  Wilaya_ID int(11) default NULL,
  Ville varchar(50) default NULL,
  Tel varchar(15) default NULL,
  Fax varchar(15) default NULL,
  Email varchar(50) default NULL,
  Postal_Code varchar(6) default NULL,
  logo blob,
  Distributeur_Djezzy varchar(255) default NULL,
  Point_Vente_Mobilis varchar(255) default NULL,
  Distributeur_Mobilis varchar(255) default NULL,
  Point_Vente_Ooredoo varchar(255) default NULL,
  Distributeur_Ooredoo varchar(255) default NULL,
  Point_Vente_Djezzy varchar(255) default NULL,
  Transfert_ID int(11) default NULL
);

CREATE TABLE IF NOT EXISTS offres_num_table (
  Puce_ID int(11) default NULL,
  Numero varchar(20) default NULL,
  Offres varchar(1000) default NULL
);

CREATE TABLE IF NOT EXISTS numero_table (
  ID int(11) NOT NULL,
  Ordre int(11) NOT NULL default '0',
  Nom varchar(100) default NULL,
  Numero varchar(20) default NULL,
  KEY numero_table_id (ID)
);

CREATE TABLE IF NOT EXISTS ID_Table (
  ID int(11) NOT NULL,
  PRIMARY KEY (ID)
);

-- The shop's identity is one row, filled in the settings window.
INSERT INTO informations_personnelles_table (Raison_Sociale)
  SELECT '' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM informations_personnelles_table);
