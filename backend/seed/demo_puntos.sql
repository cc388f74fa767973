-- Points plan demo data. María (10234) is enrolled with points in force, one redemption and points
-- expired; Carlos (10587) is enrolled and has earned nothing yet; Luz (10045) and the hardware store
-- (10999) are not enrolled; Valentina (11022) cancelled her enrolment.

INSERT INTO puntos_inscripciones (i_codigo, estado, fecha, recibido) VALUES
  ('10234', 'A', '02/14/2025', '2025-02-14 09:40:00'),
  ('10587', 'A', '12/20/2026', '2026-12-20 16:10:00'),
  ('11022', 'C', '06/01/2026', '2026-06-01 10:00:00');

INSERT INTO puntos_movimientos (i_codigo, tipo, concepto, nombre, puntos, fecha) VALUES
  ('10234', 1, 'desembolso', 'Desembolso crédito vehículo', 600, '07/05/2025'),
  ('10234', 1, 'desembolso', 'Desembolso crédito educativo', 450, '03/10/2026'),
  ('10234', 1, 'habito', 'Pago puntual noviembre', 150, '11/30/2026'),
  ('10234', 1, 'habito', 'Pago puntual diciembre', 150, '12/30/2026'),
  ('10234', 3, 'habito', 'Pago puntual enero', 100, '01/31/2026');

INSERT INTO puntos_movimientos (i_codigo, tipo, concepto, nombre, puntos, fecha, producto) VALUES
  ('10234', 2, '', 'Termo acero inoxidable', 200, '10/05/2026', '301');

INSERT INTO puntos_por_vencer (i_codigo, puntos, fecha) VALUES
  ('10234', 300, '03/31/2027');

INSERT INTO puntos_ciudades (id, nombre) VALUES
  (1, 'Medellín'),
  (2, 'Bello'),
  (3, 'Envigado');

INSERT INTO puntos_sedes (id, ciudad_id, descripcion) VALUES
  ('MED-01', 1, 'Sede Centro'),
  ('MED-02', 1, 'Sede El Poblado'),
  ('BEL-01', 2, 'Sede Bello'),
  ('ENV-01', 3, 'Sede Envigado');

-- Sede Bello has no catalogue. The Envigado catalogue's only section has no picture on the server.
INSERT INTO puntos_catalogos (id, sede_id, nombre) VALUES
  (7, 'MED-01', 'Catálogo Navidad 2026'),
  (8, 'MED-01', 'Catálogo Hogar'),
  (9, 'MED-02', 'Catálogo Bienestar'),
  (10, 'ENV-01', 'Catálogo Temporada');

INSERT INTO puntos_secciones (id, catalogo_id, nombre, imagen) VALUES
  (12, 7, 'Hogar', 'Imagenes/Catalogo/seccion_12.png'),
  (13, 7, 'Tecnología', 'Imagenes/Catalogo/seccion_13.png'),
  (14, 7, 'Viajes', 'Imagenes/Catalogo/seccion_14.png'),
  (15, 8, 'Cocina', 'Imagenes/Catalogo/seccion_15.png'),
  (16, 9, 'Deporte', 'Imagenes/Catalogo/seccion_16.png'),
  (17, 10, 'Temporada', 'Imagenes/Catalogo/seccion_temporada.png');

-- María's balance is 1150: she can afford 301 to 305 and not 306 to 308. Product 311's picture is
-- on another host, which the app does not fetch.
INSERT INTO puntos_productos (id, seccion_id, nombre, puntos, descripcion, imagen) VALUES
  (301, 12, 'Termo acero inoxidable', 200, 'Termo de 500 ml que conserva tus bebidas frías o calientes por 12 horas.',
   'Imagenes/Catalogo/producto_301.png'),
  (302, 12, 'Juego de toallas', 450, 'Juego de tres toallas de algodón en tonos tierra.', 'Imagenes/Catalogo/producto_302.png'),
  (303, 12, 'Lámpara de escritorio LED', 900, 'Lámpara plegable con tres niveles de luz y puerto USB.',
   'Imagenes/Catalogo/producto_303.png'),
  (305, 13, 'Audífonos inalámbricos', 1150, 'Audífonos con estuche de carga y 20 horas de batería.',
   'Imagenes/Catalogo/producto_305.png'),
  (306, 13, 'Parlante portátil', 1800, 'Parlante resistente al agua con sonido de 360 grados.',
   'Imagenes/Catalogo/producto_306.png'),
  (307, 13, 'Tablet 10 pulgadas', 5200, 'Tablet de 10 pulgadas con 64 GB de almacenamiento.',
   'Imagenes/Catalogo/producto_307.png'),
  (308, 14, 'Noche de hotel en Guatapé', 3000, 'Una noche para dos personas con desayuno incluido.',
   'Imagenes/Catalogo/producto_308.png'),
  (309, 15, 'Set de ollas', 700, 'Set de cuatro ollas antiadherentes con tapa de vidrio.', 'Imagenes/Catalogo/producto_309.png'),
  (310, 16, 'Morral deportivo', 350, 'Morral de 25 litros con compartimento para portátil.', 'Imagenes/Catalogo/producto_310.png'),
  (311, 16, 'Botilito deportivo', 120, 'Botilito de 750 ml libre de BPA.', 'http://imagenes.example/botilito.png');
