-- Demo data. Passwords of app users are written as 'plain:<password>' and replaced by their
-- stored form (keyed with the server secret) when the database is seeded.

INSERT INTO ciudades (codigo, nombre, departamento) VALUES
  ('05001', 'Medellín', 'Antioquia'),
  ('05088', 'Bello', 'Antioquia'),
  ('05266', 'Envigado', 'Antioquia'),
  ('05360', 'Itagüí', 'Antioquia'),
  ('11001', 'Bogotá D.C.', 'Bogotá D.C.'),
  ('76001', 'Cali', 'Valle del Cauca'),
  ('08001', 'Barranquilla', 'Atlántico'),
  ('66001', 'Pereira', 'Risaralda');

INSERT INTO personas (i_codigo, identificacion, tipo_iden, nombres, apellidos, estado, codigo_asoc, email, sexo,
                      telefono, direccion, ciudad, rol_app) VALUES
  -- Returning member: password, own credits, a co-signed credit, the student credit line, contributions.
  ('10234', '43512876', '1', 'María Fernanda', 'Restrepo Gómez', 'A', '000871',
   'maria.restrepo@correo.com.co', 'F', '3104567890', 'Calle 48 # 72-15 Apto 302', '05001', 1),
  -- Member whose first log-in is pending (record exists, first log-in flag 0).
  ('10587', '587341', '2', 'Carlos Andrés', 'Ospina Herrera', 'A', '001204',
   'carlos.ospina@correo.com.co', 'M', '3157894561', 'Carrera 43A # 1 Sur-50', '05266', 1),
  -- Member without an app-user record yet (the first sign-in registers her).
  ('11022', '1001234567', '3', 'Valentina', 'Castaño Ruiz', 'A', '001377',
   '', 'F', '3012345678', 'Calle 10 # 35-20', '05360', 1),
  -- Retired: not a member any more.
  ('9876', '71698432', '1', 'Andrés Felipe', 'Marín Salazar', 'R', '',
   'andres.marin@correo.com.co', 'M', '3008765432', 'Calle 30 # 65-40', '05001', 0),
  -- Inactive member with an app-user record.
  ('10045', 'PA7834512', '4', 'Luz Marina', 'Cardona Arango', 'I', '000654',
   'luzmarina.cardona@correo.com.co', 'F', '3126549870', 'Avenida 80 # 32-11', '05001', 1),
  -- Member (a company) with no credits and no contributions.
  ('10999', '900123456', '5', 'Ferretería La Esquina', 'S.A.S.', 'A', '001150',
   'gerencia@ferrelaesquina.com.co', '', '6044445566', 'Carrera 50 # 45-12', '05088', 1),
  -- Debtor of the credit the returning member co-signs; no app user.
  ('10310', '98654321', '1', 'Jorge Iván', 'Ramírez Quintero', 'A', '000932',
   'jorge.ramirez@correo.com.co', 'M', '3045551234', 'Diagonal 75B # 2A-80', '05001', 1),
  -- Excluded person.
  ('9450', '15432876', '1', 'Hernán Darío', 'López Mejía', 'E', '',
   'hernan.lopez@correo.com.co', 'M', '3209876543', 'Calle 52 # 49-28', '05001', 0),
  -- Member the role check refuses.
  ('10777', '52987654', '1', 'Paula Andrea', 'Giraldo Vélez', 'A', '001099',
   'paula.giraldo@correo.com.co', 'F', '3162223344', 'Carrera 7 # 72-41', '11001', 0);

-- Dates come as the core system writes them, month/day/year, and are set relative to the day the
-- data is seeded: one of the returning member's credits is overdue, the other due in a few days.
INSERT INTO creditos (radicado, cod_cliente, monto, saldo, cuota, prox_pago, ult_pago, plazo, estado, linea) VALUES
  ('2023010456', '10234', '15000000', '9875400', '498300', strftime('%m/%d/%Y 00:00:00', 'now', 'localtime', '-12 days'),
   strftime('%m/%d/%Y 00:00:00', 'now', 'localtime', '-42 days'), '36', '1', 'LIBRE INVERSION'),
  ('2025070233', '10234', '42000000', '38120500', '1125800', strftime('%m/%d/%Y 00:00:00', 'now', 'localtime', '+10 days'),
   strftime('%m/%d/%Y 00:00:00', 'now', 'localtime', '-20 days'), '60', '1', 'VEHICULO'),
  ('2021110087', '10234', '3000000', '0', '0', '11/20/2022 00:00:00', '10/20/2022 00:00:00', '12', '2',
   'CREDIAVANCE'),
  ('2024030912', '10310', '8500000', '5230000', '312400', strftime('%m/%d/%Y 00:00:00', 'now', 'localtime', '+25 days'),
   strftime('%m/%d/%Y 00:00:00', 'now', 'localtime', '-5 days'), '36', '1', 'EDUCATIVO'),
  -- The inactive member's credit, cancelled.
  ('2022080311', '10045', '5000000', '0', '0', '08/10/2026 00:00:00', '08/10/2026 00:00:00', '24', '0',
   'LIBRE INVERSION');

INSERT INTO codeudores (radicado, i_codigo) VALUES
  ('2024030912', '10234');

INSERT INTO creditos_qor (codigo_asoc, radicado, cod_cliente, monto, saldo, cuota, prox_pago, ult_pago, plazo, estado,
                          codeudor, nombre) VALUES
  ('000871', '7001245', '10234', '6200000', '4960000', '258300',
   strftime('%m/%d/%Y 00:00:00', 'now', 'localtime', '+34 days'),
   strftime('%m/%d/%Y 00:00:00', 'now', 'localtime', '+4 days'), '24', '1', '2', 'CREDITO EDUCATIVO QOR');

-- The returning member has eight contribution lines, more than the list shows at once.
INSERT INTO aportes (numapo, i_codigo, linea, fechapago, valorpago, acumulado) VALUES
  ('300871', '10234', 'APORTES SOCIALES', strftime('%m/%d/%Y 00:00:00', 'now', 'localtime', '+15 days'), '85000', '4250000'),
  ('310871', '10234', 'AHORRO PERMANENTE', strftime('%m/%d/%Y 00:00:00', 'now', 'localtime', '+15 days'), '120000', '6840000'),
  ('320871', '10234', 'AHORRO PROGRAMADO', strftime('%m/%d/%Y 00:00:00', 'now', 'localtime', '+15 days'), '50000', '600000'),
  ('330871', '10234', 'AHORRO NAVIDEÑO', strftime('%m/%d/%Y 00:00:00', 'now', 'localtime', '+15 days'), '40000', '440000'),
  ('340871', '10234', 'AHORRO VACACIONAL', strftime('%m/%d/%Y 00:00:00', 'now', 'localtime', '+15 days'), '30000', '270000'),
  ('350871', '10234', 'FONDO DE SOLIDARIDAD', strftime('%m/%d/%Y 00:00:00', 'now', 'localtime', '+15 days'), '8000', '192000'),
  ('360871', '10234', 'AHORRO EDUCATIVO', strftime('%m/%d/%Y 00:00:00', 'now', 'localtime', '+15 days'), '60000', '1320000'),
  ('370871', '10234', 'AHORRO VIVIENDA', strftime('%m/%d/%Y 00:00:00', 'now', 'localtime', '+15 days'), '150000', '12450000'),
  ('301204', '10587', 'APORTES SOCIALES', strftime('%m/%d/%Y 00:00:00', 'now', 'localtime', '+15 days'), '60000', '1440000'),
  ('301377', '11022', 'AHORRO INFANTIL', strftime('%m/%d/%Y 00:00:00', 'now', 'localtime', '+15 days'), '20000', '180000'),
  -- The inactive member's line: no instalment any more.
  ('300654', '10045', 'APORTES SOCIALES', '07/10/2026 00:00:00', '0', '2310000'),
  ('300932', '10310', 'APORTES SOCIALES', strftime('%m/%d/%Y 00:00:00', 'now', 'localtime', '+15 days'), '85000', '3910000');

-- María has withholdings on record (she may ask for the tax certificate); nobody else has.
INSERT INTO retenciones (i_codigo) VALUES ('10234');

-- María pays three of her lines through receipts.
INSERT INTO aportes_pagables (numapo) VALUES ('300871'), ('310871'), ('320871');


-- Last movements: the first line has six (more than the panel shows at once), the savings line two.
INSERT INTO movimientos_aportes (numapo, fecha, valor, concepto, saldo, codigo) VALUES
  ('300871', strftime('%m/%d/%Y 00:00:00', 'now', 'localtime', '-15 days'), '85000', 'Pago cuota', '4250000', '1'),
  ('300871', strftime('%m/%d/%Y 00:00:00', 'now', 'localtime', '-45 days'), '85000', 'Pago cuota', '4165000', '1'),
  ('300871', strftime('%m/%d/%Y 00:00:00', 'now', 'localtime', '-60 days'), '120000', 'Cierre anual', '4080000', '2'),
  ('300871', strftime('%m/%d/%Y 00:00:00', 'now', 'localtime', '-75 days'), '85000', 'Pago cuota', '3960000', '1'),
  ('300871', strftime('%m/%d/%Y 00:00:00', 'now', 'localtime', '-90 days'), '15000', 'Ajuste', '3875000', '3'),
  ('300871', strftime('%m/%d/%Y 00:00:00', 'now', 'localtime', '-105 days'), '85000', 'Pago cuota', '3875000', '1'),
  ('310871', strftime('%m/%d/%Y 00:00:00', 'now', 'localtime', '-15 days'), '120000', 'Pago cuota', '6840000', '1'),
  ('310871', strftime('%m/%d/%Y 00:00:00', 'now', 'localtime', '-45 days'), '120000', 'Pago cuota', '6720000', '1'),
  ('300654', '07/10/2026 00:00:00', '0', 'Retiro de cuota', '2310000', '4');

INSERT INTO usuarios_app (codigo, id, tipo_id, nombres, apellidos, password, primer_ingreso, tipo_usuario,
                          codigo_asociado, ultimo_ingreso, fecha_registro) VALUES
  ('10234', '43512876', '1', 'María Fernanda', 'Restrepo Gómez', 'plain:maria2024', '1', '1', '000871',
   '2026-11-3', '2024-02-14 09:32:10'),
  ('10587', '587341', '2', 'Carlos Andrés', 'Ospina Herrera', 'plain:k3v9q2', '0', '1', '001204',
   '1990-01-01', '2026-12-20 16:05:44'),
  ('10045', 'PA7834512', '4', 'Luz Marina', 'Cardona Arango', 'plain:luz2024', '1', '3', '000654',
   '2025-6-18', '2023-05-02 11:47:03'),
  ('10999', '900123456', '5', 'Ferretería La Esquina', 'S.A.S.', 'plain:roble2024', '1', '1', '001150',
   '2026-12-1', '2024-09-30 08:15:27');

INSERT INTO dispositivos (token, imei, modelo, usuario_codigo) VALUES
  ('eXq1Zs7LQ0m:APA91bF-demo-galaxy-a54-maria', 'R58N71ABCDE', 'SM-A546E', '10234'),
  ('6a1f0c9e2b7d44f3a8e5c1b0d9f2e7a4c3b6d8e0f1a2b3c4d5e6f7a8b9c0d1e2', '7C1E4B2A-5D3F-4E8A-9B6C-0D1E2F3A4B5C',
   'iPhone14,5', '10234'),
  ('dM4kP9wR2tY:APA91bG-demo-moto-g84-ferreteria', 'ZY22H7KXQ9', 'moto g84 5G', '10999');

INSERT INTO notificaciones (titulo, texto, fecha, usuario_codigo) VALUES
  ('Notificacion Lumatra', 'Tu aporte de diciembre fue aplicado. ¡Gracias por ahorrar con nosotros!', '2026-12-11',
   '10234'),
  ('Notificacion Lumatra', 'Usted ha iniciado sesión en Cooperativa Brisandu Móvil desde iPhone14,5', '2026-11-03',
   '10234');

INSERT INTO publicidad (archivo, titulo, activo) VALUES
  ('publicidad_cdat.png', 'CDAT con tasa preferencial', 1);
