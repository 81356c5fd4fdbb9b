-- The file is UTF-8, whatever the client would assume.
SET NAMES utf8mb4;

-- Statues: characters shown on a map as NPCs whose id is the statue's. 坐标 is "x,y,z";
-- the character columns hold character documents as JSON text: 角色 on every map, one
-- per element (金, 木, 水, 火, 土) on the element-hall map. 宠物 is the shown character's
-- fighting pet, 对话 the text of the statue's dialog.
CREATE TABLE IF NOT EXISTS `雕像` (
  `id` INT NOT NULL,
  `地图` INT NOT NULL DEFAULT 0,
  `坐标` VARCHAR(64) NOT NULL DEFAULT '',
  `称谓` VARCHAR(64) NOT NULL DEFAULT '',
  `角色` MEDIUMTEXT NULL,
  `金` MEDIUMTEXT NULL,
  `木` MEDIUMTEXT NULL,
  `水` MEDIUMTEXT NULL,
  `火` MEDIUMTEXT NULL,
  `土` MEDIUMTEXT NULL,
  `宠物` MEDIUMTEXT NULL,
  `对话` TEXT NULL,
  PRIMARY KEY (`id`),
  KEY `地图` (`地图`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk COLLATE=gbk_chinese_ci;

-- Guardian gods: statues in runs of consecutive ids, each holding the character and pet
-- of the player who took it.
CREATE TABLE IF NOT EXISTS `守护神` (
  `id` INT NOT NULL,
  `地图` INT NOT NULL DEFAULT 0,
  `坐标` VARCHAR(64) NOT NULL DEFAULT '',
  `称谓` VARCHAR(64) NOT NULL DEFAULT '',
  `角色` MEDIUMTEXT NULL,
  `宠物` MEDIUMTEXT NULL,
  `对话` TEXT NULL,
  PRIMARY KEY (`id`),
  KEY `地图` (`地图`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk COLLATE=gbk_chinese_ci;

-- Fake players (ids 1000000 to 2000000): a character document and a pet the server acts
-- for, under an account of their own.
CREATE TABLE IF NOT EXISTS `假人` (
  `id` INT NOT NULL,
  `account` VARCHAR(64) NOT NULL DEFAULT '',
  `角色` MEDIUMTEXT NULL,
  `宠物` MEDIUMTEXT NULL,
  `对话` TEXT NULL,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk COLLATE=gbk_chinese_ci;
