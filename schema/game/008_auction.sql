-- The file is UTF-8, whatever the client would assume.
SET NAMES utf8mb4;

-- The auction's items, one row each, put up by the operator. type is the state ('1'
-- open, '2' settled); price the starting price, then the highest bid; win the name and
-- win_id the character id of the highest bidder (the refund and the prize go to the
-- id); record the ids of every bidder, each followed by "|".
CREATE TABLE IF NOT EXISTS `拍卖` (
  `id` INT NOT NULL,
  `name` VARCHAR(128) NOT NULL DEFAULT '',
  `type` CHAR(1) NOT NULL DEFAULT '1',
  `price` INT NOT NULL DEFAULT 0,
  `win` VARCHAR(64) NOT NULL DEFAULT '',
  `record` VARCHAR(4000) NOT NULL DEFAULT '',
  `win_id` INT NOT NULL DEFAULT 0,
  PRIMARY KEY (`id`),
  KEY `状态` (`type`, `id`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk COLLATE=gbk_chinese_ci;
