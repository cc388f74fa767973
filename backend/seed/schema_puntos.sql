-- The points plan: enrolments, point movements and the reward catalogue of the branches.

-- estado: A active, C cancelled. i_codigo is the person's core-system code.
CREATE TABLE IF NOT EXISTS puntos_inscripciones (
  i_codigo TEXT PRIMARY KEY,
  estado   TEXT NOT NULL,
  fecha    VARCHAR(45) NOT NULL,
  recibido TEXT NOT NULL
);

-- tipo: 1 earned and in force, 2 redeemed, 3 expired. concepto of earned points: 'desembolso'
-- (education and consumption credit disbursements) or 'habito' (monthly payment habit).
-- fecha MM/DD/YYYY as the service writes it; producto: the reward of a redemption.
CREATE TABLE IF NOT EXISTS puntos_movimientos (
  id       INTEGER PRIMARY KEY AUTOINCREMENT,
  i_codigo TEXT NOT NULL,
  tipo     INTEGER NOT NULL,
  concepto TEXT NOT NULL DEFAULT '',
  nombre   TEXT NOT NULL,
  puntos   INTEGER NOT NULL,
  fecha    VARCHAR(45) NOT NULL,
  producto TEXT NOT NULL DEFAULT '',
  recibido TEXT NOT NULL DEFAULT ''
);

-- The points that expire next and when (MM/DD/YYYY).
CREATE TABLE IF NOT EXISTS puntos_por_vencer (
  i_codigo TEXT PRIMARY KEY,
  puntos   INTEGER NOT NULL,
  fecha    TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS puntos_ciudades (
  id     INTEGER PRIMARY KEY,
  nombre TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS puntos_sedes (
  id          TEXT PRIMARY KEY,
  ciudad_id   INTEGER NOT NULL REFERENCES puntos_ciudades (id),
  descripcion TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS puntos_catalogos (
  id      INTEGER PRIMARY KEY,
  sede_id TEXT NOT NULL REFERENCES puntos_sedes (id),
  nombre  TEXT NOT NULL
);

-- imagen: path of the picture under the query base.
CREATE TABLE IF NOT EXISTS puntos_secciones (
  id          INTEGER PRIMARY KEY,
  catalogo_id INTEGER NOT NULL REFERENCES puntos_catalogos (id),
  nombre      TEXT NOT NULL,
  imagen      TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS puntos_productos (
  id          INTEGER PRIMARY KEY,
  seccion_id  INTEGER NOT NULL REFERENCES puntos_secciones (id),
  nombre      TEXT NOT NULL,
  puntos      INTEGER NOT NULL,
  descripcion TEXT NOT NULL,
  imagen      TEXT NOT NULL
);
