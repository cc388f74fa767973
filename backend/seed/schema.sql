-- Tables of the stand-in backend. The core system's side (people, credits, contribution lines,
-- cities) and the app's own side (app users, devices, inbox, pushes, usage log) share one file.

CREATE TABLE IF NOT EXISTS ciudades (
  codigo        TEXT PRIMARY KEY,
  nombre        TEXT NOT NULL,
  departamento  TEXT NOT NULL
);

-- A person as the core system knows them. estado: A active member, I inactive member,
-- R retired (not a member), E excluded, '' unknown. rol_app: may the person use the app.
CREATE TABLE IF NOT EXISTS personas (
  i_codigo        TEXT PRIMARY KEY,
  identificacion  TEXT NOT NULL,
  tipo_iden       TEXT NOT NULL,
  nombres         TEXT NOT NULL,
  apellidos       TEXT NOT NULL,
  estado          TEXT NOT NULL,
  codigo_asoc     TEXT NOT NULL DEFAULT '',
  email           TEXT NOT NULL DEFAULT '',
  sexo            TEXT NOT NULL DEFAULT '',
  telefono        TEXT NOT NULL DEFAULT '',
  direccion       TEXT NOT NULL DEFAULT '',
  ciudad          TEXT NOT NULL DEFAULT '',
  rol_app         INTEGER NOT NULL DEFAULT 1,
  UNIQUE (identificacion, tipo_iden)
);

-- Credits of the core system; cod_cliente is the debtor's i_codigo.
CREATE TABLE IF NOT EXISTS creditos (
  radicado   TEXT PRIMARY KEY,
  cod_cliente TEXT NOT NULL,
  monto      TEXT NOT NULL,
  saldo      TEXT NOT NULL,
  cuota      TEXT NOT NULL,
  prox_pago  TEXT NOT NULL,
  ult_pago   TEXT NOT NULL,
  plazo      TEXT NOT NULL,
  estado     TEXT NOT NULL,
  linea      TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS codeudores (
  radicado    TEXT NOT NULL REFERENCES creditos (radicado),
  i_codigo    TEXT NOT NULL,
  PRIMARY KEY (radicado, i_codigo)
);

-- The student credit line of the second service host, keyed by associate code.
CREATE TABLE IF NOT EXISTS creditos_qor (
  codigo_asoc TEXT PRIMARY KEY,
  radicado    TEXT NOT NULL,
  cod_cliente TEXT NOT NULL,
  monto       TEXT NOT NULL,
  saldo       TEXT NOT NULL,
  cuota       TEXT NOT NULL,
  prox_pago   TEXT NOT NULL,
  ult_pago    TEXT NOT NULL,
  plazo       TEXT NOT NULL,
  estado      TEXT NOT NULL,
  codeudor    TEXT NOT NULL,
  nombre      TEXT NOT NULL
);

-- Contribution lines (product 2 of the account statement).
CREATE TABLE IF NOT EXISTS aportes (
  numapo     TEXT PRIMARY KEY,
  i_codigo   TEXT NOT NULL,
  linea      TEXT NOT NULL,
  fechapago  TEXT NOT NULL,
  valorpago  TEXT NOT NULL,
  acumulado  TEXT NOT NULL
);

-- The contribution lines a member can pay through a receipt.
CREATE TABLE IF NOT EXISTS aportes_pagables (
  numapo     TEXT PRIMARY KEY REFERENCES aportes (numapo)
);

-- People with withholdings on record, who may ask for the tax certificate.
CREATE TABLE IF NOT EXISTS retenciones (
  i_codigo   TEXT PRIMARY KEY
);

-- Movements of a contribution line (product 2 of the second account statement), in order.
CREATE TABLE IF NOT EXISTS movimientos_aportes (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  numapo     TEXT NOT NULL REFERENCES aportes (numapo),
  fecha      TEXT NOT NULL,
  valor      TEXT NOT NULL,
  concepto   TEXT NOT NULL,
  saldo      TEXT NOT NULL,
  codigo     TEXT NOT NULL
);

-- Payment receipts generated for credits, each with its payment code.
CREATE TABLE IF NOT EXISTS recibos (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  radicado   VARCHAR(45) NOT NULL,
  documento  VARCHAR(45) NOT NULL,
  valor      VARCHAR(45) NOT NULL,
  codbarras  TEXT NOT NULL,
  creado     TEXT NOT NULL
);

-- The app's own record of a member. codigo is the person's i_codigo.
CREATE TABLE IF NOT EXISTS usuarios_app (
  codigo          VARCHAR(45) PRIMARY KEY,
  id              VARCHAR(45) NOT NULL,
  tipo_id         VARCHAR(45) NOT NULL,
  nombres         VARCHAR(100) NOT NULL,
  apellidos       VARCHAR(100) NOT NULL,
  password        VARCHAR(100) NOT NULL,
  primer_ingreso  VARCHAR(45) NOT NULL,
  tipo_usuario    VARCHAR(45) NOT NULL,
  codigo_asociado VARCHAR(45) NOT NULL,
  ultimo_ingreso  VARCHAR(45) NOT NULL,
  fecha_registro  TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS dispositivos (
  id             INTEGER PRIMARY KEY AUTOINCREMENT,
  token          VARCHAR(512) NOT NULL,
  imei           VARCHAR(100) NOT NULL,
  modelo         VARCHAR(100) NOT NULL,
  usuario_codigo VARCHAR(45) NOT NULL
);

CREATE TABLE IF NOT EXISTS notificaciones (
  id             INTEGER PRIMARY KEY AUTOINCREMENT,
  titulo         VARCHAR(200) NOT NULL,
  texto          VARCHAR(4000) NOT NULL,
  fecha          VARCHAR(45) NOT NULL,
  usuario_codigo VARCHAR(45) NOT NULL
);

-- Pushes the backend was asked to send (recorded, never delivered).
CREATE TABLE IF NOT EXISTS pushes (
  id          INTEGER PRIMARY KEY AUTOINCREMENT,
  token       VARCHAR(512) NOT NULL,
  tipo        VARCHAR(45) NOT NULL,
  dato3       VARCHAR(100) NOT NULL,
  usuario_codigo TEXT NOT NULL,
  recibido    TEXT NOT NULL
);

-- Personal data sent from the app; applied to the core system by staff, not here.
CREATE TABLE IF NOT EXISTS actualizaciones_datos (
  id        INTEGER PRIMARY KEY AUTOINCREMENT,
  codigo    VARCHAR(45) NOT NULL,
  email     VARCHAR(100) NOT NULL,
  celular   VARCHAR(45) NOT NULL,
  ciudad    VARCHAR(45) NOT NULL,
  direccion VARCHAR(200) NOT NULL,
  fecha     VARCHAR(45) NOT NULL,
  recibido  TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS eventos (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  fecha_hora VARCHAR(45) NOT NULL,
  longitud   VARCHAR(45) NOT NULL,
  latitud    VARCHAR(45) NOT NULL,
  tipo       VARCHAR(45) NOT NULL,
  codigo     VARCHAR(45) NOT NULL,
  recibido   TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS visitas (
  id         INTEGER PRIMARY KEY AUTOINCREMENT,
  fecha_hora VARCHAR(45) NOT NULL,
  seccion    VARCHAR(100) NOT NULL,
  codigo     VARCHAR(45) NOT NULL,
  recibido   TEXT NOT NULL
);

-- Opening reports received by the push vendor's stand-in.
CREATE TABLE IF NOT EXISTS aperturas (
  id          INTEGER PRIMARY KEY AUTOINCREMENT,
  application VARCHAR(100) NOT NULL,
  hwid        VARCHAR(200) NOT NULL,
  recibido    TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS publicidad (
  id      INTEGER PRIMARY KEY AUTOINCREMENT,
  archivo TEXT NOT NULL,
  titulo  TEXT NOT NULL,
  activo  INTEGER NOT NULL DEFAULT 1
);
