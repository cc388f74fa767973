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
  fecha_hora  TEXT NOT NULL,
  dato2       TEXT NOT NULL,
  dato3       TEXT NOT NULL,
  descripcion TEXT NOT NULL,
  codigo      TEXT NOT NULL,
  estado      TEXT NOT NULL,
  recibido    TEXT NOT NULL
);

-- Quota use requests (ConsultaOperacion.php), registered or refused.
CREATE TABLE IF NOT EXISTS cupos_usos (
  id           INTEGER PRIMARY KEY AUTOINCREMENT,
  documento    TEXT NOT NULL,
  linea        TEXT NOT NULL,
  valor        TEXT NOT NULL,
  directo      TEXT NOT NULL,
  observacion  TEXT NOT NULL,
  observacion2 TEXT NOT NULL,
  periodo      TEXT NOT NULL,
  universidad  TEXT NOT NULL,
  programa     TEXT NOT NULL,
  semestre     TEXT NOT NULL,
  resultado    TEXT NOT NULL,
  recibido     TEXT NOT NULL
);
