-- The file is UTF-8, whatever the client would assume.
SET NAMES utf8mb4;

-- Characters. The document column holds the whole character as JSON text; name and sid
-- serve the role list and role creation. Names are unique, compared as the role
-- creation's name check compares them (the table's collation).
CREATE TABLE IF NOT EXISTS `角色` (
  `id` INT NOT NULL AUTO_INCREMENT,
  `sid` VARCHAR(32) NOT NULL DEFAULT '',
  `name` VARCHAR(32) NOT NULL DEFAULT '',
  `角色` MEDIUMTEXT NULL,
  `新手` TEXT NULL,
  PRIMARY KEY (`id`),
  UNIQUE KEY `name` (`name`),
  KEY `sid` (`sid`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk COLLATE=gbk_chinese_ci;
