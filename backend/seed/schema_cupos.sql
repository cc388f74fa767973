-- The credit-quota service: pre-approved quota lines, disbursement destinations, merchants, bank
-- accounts, universities and periods, and what the app files.

-- tipo: the line kind the quota search is asked for ('Consumo', 'Servicios', 'Rotativo',
-- 'Rotatorio'); linea: the line code the quota use request sends back.
CREATE TABLE IF NOT EXISTS cupos_lineas (
  id             INTEGER PRIMARY KEY AUTOINCREMENT,
  identificacion TEXT NOT NULL,
  tipo           TEXT NOT NULL,
  nombre_linea   TEXT NOT NULL,
  monto_aprobado INTEGER NOT NULL,
  saldo          INTEGER NOT NULL,
  linea          TEXT NOT NULL,
  UNIQUE (identificacion, linea)
);

-- cuenta 1: the destination is paid into the member's bank account. The column keeps the type it
-- was given (number or text), as the service's answers mix both.
CREATE TABLE IF NOT EXISTS cupos_destinos (
  id     TEXT PRIMARY KEY,
  nombre TEXT NOT NULL,
  cuenta NOT NULL,
  orden  INTEGER NOT NULL
);

CREATE TABLE IF NOT EXISTS cupos_comercios (
  id     TEXT PRIMARY KEY,
  nombre TEXT NOT NULL,
  orden  INTEGER NOT NULL
);

-- A member's registered bank account, by core-system code.
CREATE TABLE IF NOT EXISTS cupos_cuentas_bancarias (
  i_codigo TEXT PRIMARY KEY,
  banco    TEXT NOT NULL,
  numero   TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS cupos_universidades (
  id     TEXT PRIMARY KEY,
  nombre TEXT NOT NULL,
  orden  INTEGER NOT NULL
);

CREATE TABLE IF NOT EXISTS cupos_periodos (
  periodo TEXT PRIMARY KEY,
  orden   INTEGER NOT NULL
);

-- The pending-request records (insert_delete.php query 3) as the app sends them.
CREATE TABLE IF NOT EXISTS cupos_solicitudes (
  id          INTEGER PRIMARY KEY AUTOINCREMENT,
  fecha_hora  VARCHAR(45) NOT NULL,
  dato2       VARCHAR(100) NOT NULL,
  dato3       VARCHAR(200) NOT NULL,
  descripcion VARCHAR(1000) NOT NULL,
  codigo      VARCHAR(45) NOT NULL,
  estado      VARCHAR(45) NOT NULL,
  recibido    TEXT NOT NULL
);

-- Quota use requests (ConsultaOperacion.php), registered or refused.
CREATE TABLE IF NOT EXISTS cupos_usos (
  id           INTEGER PRIMARY KEY AUTOINCREMENT,
  documento    VARCHAR(45) NOT NULL,
  linea        VARCHAR(45) NOT NULL,
  valor        VARCHAR(45) NOT NULL,
  directo      VARCHAR(1000) NOT NULL,
  observacion  VARCHAR(1000) NOT NULL,
  observacion2 VARCHAR(1000) NOT NULL,
  periodo      VARCHAR(100) NOT NULL,
  universidad  VARCHAR(200) NOT NULL,
  programa     VARCHAR(200) NOT NULL,
  semestre     VARCHAR(45) NOT NULL,
  resultado    TEXT NOT NULL,
  recibido     TEXT NOT NULL
);
