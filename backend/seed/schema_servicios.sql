-- Member services: the directories of branches and partner agreements, surveys, answers and the
-- app rating. Ids are kept as text, as the app receives them.

CREATE TABLE IF NOT EXISTS dir_departamentos (
  id      TEXT PRIMARY KEY,
  nombre  TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS dir_ciudades (
  id               TEXT PRIMARY KEY,
  nombre           TEXT NOT NULL,
  departamento_id  TEXT NOT NULL
);

-- The cooperative's own branches (query 8 of consulta.php).
CREATE TABLE IF NOT EXISTS sedes (
  id         INTEGER PRIMARY KEY,
  nombre     TEXT NOT NULL,
  direccion  TEXT NOT NULL,
  telefono   TEXT NOT NULL,
  celular    TEXT NOT NULL,
  horario    TEXT NOT NULL,
  correo     TEXT NOT NULL,
  ciudad_id  TEXT NOT NULL,
  latitud    TEXT NOT NULL,
  longitud   TEXT NOT NULL
);

-- Offices of the partners (query 9). pagina is a page of this server ("pages/<name>"); the
-- address the app gets is built with the server's public address.
CREATE TABLE IF NOT EXISTS convenios_oficinas (
  id           INTEGER PRIMARY KEY,
  nombre       TEXT NOT NULL,
  direccion    TEXT NOT NULL,
  telefono     TEXT NOT NULL,
  celular      TEXT NOT NULL,
  horario      TEXT NOT NULL,
  pagina       TEXT NOT NULL,
  convenio_id  TEXT NOT NULL,
  ciudad_id    TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS encuestas (
  id         TEXT PRIMARY KEY,
  nombre     TEXT NOT NULL,
  estado_id  TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS encuesta_preguntas (
  id           TEXT PRIMARY KEY,
  pregunta     TEXT NOT NULL,
  encuesta_id  TEXT NOT NULL,
  orden        INTEGER NOT NULL
);

CREATE TABLE IF NOT EXISTS encuesta_respuestas (
  id           TEXT PRIMARY KEY,
  respuesta    TEXT NOT NULL,
  pregunta_id  TEXT NOT NULL,
  orden        INTEGER NOT NULL
);

-- Answers members gave (insert_delete.php query 13).
CREATE TABLE IF NOT EXISTS respuestas_usuario (
  id            INTEGER PRIMARY KEY AUTOINCREMENT,
  respuesta_id  VARCHAR(45) NOT NULL,
  codigo        VARCHAR(45) NOT NULL,
  fecha         VARCHAR(45) NOT NULL,
  recibido      TEXT NOT NULL
);

-- Members who agreed to rate the app (insert_delete.php query 11), once each.
CREATE TABLE IF NOT EXISTS valoraciones (
  codigo  VARCHAR(45) PRIMARY KEY,
  fecha   TEXT NOT NULL
);
