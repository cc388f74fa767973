-- Demo data of the member services.

-- María's inbox holds a dozen notices (two come with the accounts' demo data): long bodies,
-- accents, and one body over 240 bytes.
INSERT INTO notificaciones (titulo, texto, fecha, usuario_codigo) VALUES
  ('Notificacion Lumatra', 'Tu crédito de libre inversión tiene una cuota próxima a vencer el 15 de enero.', '2026-12-20 08:15:00', '10234'),
  ('Notificacion Lumatra', 'Recuerda actualizar tus datos personales para seguir recibiendo nuestras novedades.', '2026-12-18', '10234'),
  ('Notificacion Lumatra', 'Nueva sede en Envigado: te esperamos en la Carrera 43A # 38 Sur-35, de lunes a sábado.', '2026-12-15', '10234'),
  ('Notificacion Lumatra', 'Estimada asociada: le informamos que la asamblea general ordinaria de delegados se realizará el sábado 14 de marzo a las 8:00 a. m. en el auditorio principal de la sede Medellín. Su participación es muy importante para la cooperativa; confirme su asistencia con su delegado antes del 28 de febrero.', '2026-12-12', '10234'),
  ('Notificacion Lumatra', 'Pago recibido: $498.300 aplicados a tu crédito 2023010456.', '2026-12-10', '10234'),
  ('Notificacion Lumatra', '¡Feliz Navidad! Cooperativa Velmora te desea unas fiestas llenas de alegría.', '2026-12-08', '10234'),
  ('Notificacion Lumatra', 'Horario especial: el 24 y el 31 de diciembre atenderemos hasta el mediodía.', '2026-12-05', '10234'),
  ('Notificacion Lumatra', 'Tu certificado de aportes y créditos ya está disponible en la aplicación.', '2026-11-28', '10234'),
  ('Notificacion Lumatra', 'Participa en nuestra encuesta de satisfacción y ayúdanos a mejorar.', '2026-11-20', '10234'),
  ('Notificacion Lumatra', 'Ahorro programado: tu meta de diciembre se cumplió. ¡Felicitaciones!', '2026-11-15', '10234');

INSERT INTO dir_departamentos (id, nombre) VALUES
  ('5', 'ANTIOQUIA'),
  ('11', 'BOGOTÁ D.C.'),
  ('76', 'VALLE DEL CAUCA'),
  ('8', 'ATLÁNTICO'),
  ('66', 'RISARALDA'),
  ('17', 'CALDAS'),
  -- A department with no branch and no agreement: never listed, found by a search.
  ('25', 'CUNDINAMARCA');

INSERT INTO dir_ciudades (id, nombre, departamento_id) VALUES
  ('5001', 'MEDELLÍN', '5'),
  ('5088', 'BELLO', '5'),
  ('5266', 'ENVIGADO', '5'),
  ('11001', 'BOGOTÁ', '11'),
  ('76001', 'CALI', '76'),
  ('8001', 'BARRANQUILLA', '8'),
  ('66001', 'PEREIRA', '66'),
  ('17001', 'MANIZALES', '17'),
  ('25754', 'SOACHA', '25');

INSERT INTO sedes (id, nombre, direccion, telefono, celular, horario, correo, ciudad_id, latitud, longitud) VALUES
  (1, 'Sede Principal Medellín', 'Calle 50 # 46-36 Piso 3', '(604) 444 5566', '3104445566-3157778899',
   'Lunes a viernes 8:00 a. m. a 5:00 p. m.; sábados 8:00 a. m. a 12:00 m.', 'principal@velmora.coop', '5001',
   '6.2476', '-75.5658'),
  (2, 'Oficina Laureles', 'Circular 73 # 39-20', '(604) 411 2233', '3001234567',
   'Lunes a viernes 8:00 a. m. a 4:00 p. m.', 'laureles@velmora.coop', '5001', '6.2459', '-75.5936'),
  (3, 'Oficina Bello', 'Carrera 50 # 52-14', '(604) 452 7788', '3012223344',
   'Lunes a viernes 8:00 a. m. a 4:00 p. m.', 'bello@velmora.coop', '5088', '6.3373', '-75.5579'),
  (4, 'Oficina Envigado', 'Carrera 43A # 38 Sur-35', '(604) 331 9900', '3125556677-3209998877',
   'Lunes a sábado 8:00 a. m. a 6:00 p. m.', 'envigado@velmora.coop', '5266', '6.1759', '-75.5917'),
  (5, 'Sede Bogotá Chapinero', 'Carrera 13 # 63-39', '(601) 345 6789', '3156667788',
   'Lunes a viernes 7:30 a. m. a 5:00 p. m.', 'chapinero@velmora.coop', '11001', '4.6486', '-74.0628'),
  (6, 'Oficina Bogotá Centro', 'Avenida Jiménez # 8-74', '(601) 286 1122', '3167778899',
   'Lunes a viernes 8:00 a. m. a 4:30 p. m.', 'centro@velmora.coop', '11001', '4.6015', '-74.0731'),
  (7, 'Oficina Cali Granada', 'Avenida 9N # 15-21', '(602) 660 3344', '3178889900',
   'Lunes a viernes 8:00 a. m. a 5:00 p. m.', 'cali@velmora.coop', '76001', '3.4594', '-76.5330'),
  (8, 'Oficina Barranquilla', 'Calle 72 # 54-35', '(605) 368 4455', '3189990011',
   'Lunes a viernes 8:00 a. m. a 5:00 p. m.', 'barranquilla@velmora.coop', '8001', '10.9990', '-74.8069'),
  (9, 'Oficina Pereira', 'Carrera 7 # 19-28', '(606) 335 6677', '3190001122',
   'Lunes a viernes 8:00 a. m. a 4:00 p. m.', 'pereira@velmora.coop', '66001', '4.8133', '-75.6961'),
  (10, 'Oficina Manizales', 'Carrera 23 # 63-15', '(606) 886 2211', '3201112233',
   'Lunes a viernes 8:00 a. m. a 4:00 p. m.', 'manizales@velmora.coop', '17001', '5.0689', '-75.5174'),
  -- Its city is in no city list: it counts for no department and shows under none.
  (11, 'Oficina Rionegro', 'Calle 49 # 50-12', '(604) 531 4455', '3212223344',
   'Lunes a viernes 8:00 a. m. a 4:00 p. m.', 'rionegro@velmora.coop', '5615', '6.1551', '-75.3737');

INSERT INTO convenios_oficinas (id, nombre, direccion, telefono, celular, horario, pagina, convenio_id, ciudad_id)
VALUES
  (1, 'Óptica Visión Clara', 'Calle 10 # 43E-25', '(604) 312 4455', '3004445566', 'Lunes a sábado 9 a 7',
   'pages/convenio-optica', '1', '5001'),
  (2, 'Droguería La Botica', 'Carrera 50 # 49-10', '(604) 454 1234', '3015556677', 'Todos los días 7 a 10',
   'pages/convenio-drogueria', '2', '5088'),
  (3, 'Gimnasio Forma Viva Laureles', 'Circular 1 # 70-05', '(604) 413 8899', '3026667788', 'Lunes a sábado 5 a 10',
   'pages/convenio-gimnasio', '3', '5001'),
  (4, 'Clínica Dental Sonrisas', 'Carrera 15 # 93-60', '(601) 622 3344', '3037778899', 'Lunes a viernes 8 a 6',
   'pages/convenio-dental', '4', '11001'),
  (5, 'Papelería Escolar Andina', 'Calle 5 # 38-20', '(602) 558 9900', '3048889900', 'Lunes a sábado 8 a 7',
   'pages/convenio-papeleria', '5', '76001'),
  (6, 'Hotel Montaña Azul', 'Avenida 30 de Agosto # 40-50', '(606) 321 7788', '3059990011', 'Todos los días',
   'pages/convenio-hotel', '6', '66001');

INSERT INTO encuestas (id, nombre, estado_id) VALUES
  ('1', 'Satisfacción con la atención', '1'),
  ('2', 'Servicios digitales', '1');

INSERT INTO encuesta_preguntas (id, pregunta, encuesta_id, orden) VALUES
  ('1', '¿Cómo califica la atención recibida?', '1', 1),
  ('2', '¿El tiempo de espera fue adecuado?', '1', 2),
  ('3', '¿Recomendaría la cooperativa?', '1', 3),
  ('4', '¿Cómo califica nuestras sedes?', '1', 4),
  ('5', '¿Con qué frecuencia usa la app?', '2', 1),
  ('6', '¿Qué tan fácil es pagar en la app?', '2', 2),
  ('7', '¿Encuentra lo que busca?', '2', 3),
  ('8', '¿Cómo califica la app en general?', '2', 4);

INSERT INTO encuesta_respuestas (id, respuesta, pregunta_id, orden) VALUES
  ('1', 'Excelente', '1', 1), ('2', 'Buena', '1', 2), ('3', 'Regular', '1', 3), ('4', 'Mala', '1', 4),
  ('5', 'Sí, muy corto', '2', 1), ('6', 'Sí', '2', 2), ('7', 'Fue largo', '2', 3), ('8', 'Muy largo', '2', 4),
  ('9', 'Sí, con seguridad', '3', 1), ('10', 'Probablemente', '3', 2), ('11', 'No lo sé', '3', 3),
  ('12', 'No', '3', 4),
  ('13', 'Excelentes', '4', 1), ('14', 'Buenas', '4', 2), ('15', 'Regulares', '4', 3), ('16', 'Malas', '4', 4),
  ('17', 'A diario', '5', 1), ('18', 'Cada semana', '5', 2), ('19', 'Cada mes', '5', 3), ('20', 'Casi nunca', '5', 4),
  ('21', 'Muy fácil', '6', 1), ('22', 'Fácil', '6', 2), ('23', 'Difícil', '6', 3), ('24', 'Muy difícil', '6', 4),
  ('25', 'Siempre', '7', 1), ('26', 'Casi siempre', '7', 2), ('27', 'Pocas veces', '7', 3), ('28', 'Nunca', '7', 4),
  ('29', 'Excelente', '8', 1), ('30', 'Buena', '8', 2), ('31', 'Regular', '8', 3), ('32', 'Mala', '8', 4);
