-- Quota demo data. María (43512876) has lines of every kind (one with nothing left) and a bank
-- account; Carlos (587341) has a consumption line and no bank account; the hardware store
-- (900123456) has no quota at all.

INSERT INTO cupos_lineas (identificacion, tipo, nombre_linea, monto_aprobado, saldo, linea) VALUES
  ('43512876', 'Rotativo', 'Educativo Rotativo', 2000000, 1250000, '11'),
  ('43512876', 'Rotatorio', 'Educativo Rotatorio', 3000000, 3000000, '12'),
  ('43512876', 'Consumo', 'Consumo Libre Inversión', 1500000, 500000, '21'),
  ('43512876', 'Consumo', 'Consumo Tecnología', 800000, 800000, '22'),
  ('43512876', 'Consumo', 'Consumo Vacaciones', 1000000, 0, '23'),
  ('43512876', 'Servicios', 'Cupo Bienes y Servicios', 1200000, 950000, '31'),
  ('587341', 'Consumo', 'Consumo Libre Inversión', 1000000, 700000, '21');

INSERT INTO cupos_destinos (id, nombre, cuenta, orden) VALUES
  ('6', 'Libre inversión', 1, 1),
  ('9', 'Crédito Turismo', '1', 2),
  ('5', 'Equipo Celular', '0', 3),
  ('3', 'Bicicleta', 0, 4),
  ('7', 'Zefiral Express', '0', 5);

INSERT INTO cupos_comercios (id, nombre, orden) VALUES
  ('101', 'Almacén El Hogar', 1),
  ('102', 'Óptica Visión Clara', 2),
  ('103', 'Tecnología del Valle', 3),
  ('104', 'Droguería La Salud', 4);

INSERT INTO cupos_cuentas_bancarias (i_codigo, banco, numero) VALUES
  ('10234', 'Bancolombia', '1234567890');

INSERT INTO cupos_universidades (id, nombre, orden) VALUES
  ('1', 'Universidad de Antioquia', 1),
  ('2', 'Universidad Nacional de Colombia', 2),
  ('3', 'Universidad EAFIT', 3),
  ('4', 'Politécnico Colombiano Jaime Isaza Cadavid', 4);

INSERT INTO cupos_periodos (periodo, orden) VALUES
  ('2027-1', 1), ('2027-2', 2), ('2028-1', 3), ('2028-2', 4), ('2029-1', 5), ('2029-2', 6), ('2030-1', 7);
